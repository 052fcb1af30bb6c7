#include "run/input_checks.h"

#include <cstdio>
#include <span>

#include "files/filesystem.h"
#include "files/input_file.h"
#include "files/paths.h"
#include "incw/ascii_case.h"
#include "incw/owned_strings.h"
#include "run/messages.h"
#include "run/reading.h"

namespace {

ExitStatus would_overwrite(const RunSettings& victim, const RunSettings& run) {
  show_error("Input file %s would be overwritten by the run of %s\n", victim.input_file,
             run.input_file);
  return kSyntaxError;
}

// A list file must not be one the run reads or replaces.
ExitStatus check_list_file(const RunSettings& s) {
  if (!s.list_modules_to_file || s.processing_stdin) return kGoOn;
  char list_path[kPathLength + 1];
  full_path(s.list_file, list_path);
  for (const char* path : {s.input_file, s.backup_file, s.text_file}) {
    if (*list_path && same_file_or_path(list_path, path)) {
      show_error("List file %s would overwrite %s\n", s.list_file, path);
      return kSyntaxError;
    }
  }
  return kGoOn;
}

// The files a run writes, apart from its list file: its backup, and the file it
// replaces, the input itself or with /T its text file.
struct WrittenFiles {
  const char* backup;
  const char* replaced;
};

WrittenFiles written_by(const RunSettings& run) {
  bool text = run.output_mode == OutputMode::kSingleLine;
  return {run.backup_file, text ? run.text_file : run.input_file};
}

// One input must not be a file that another input's run replaces or deletes: its
// backup, or the file it replaces. Its licence would be gone before its turn.
ExitStatus check_inputs_apart(const RunSettings& earlier, const RunSettings& later) {
  for (const RunSettings* run : {&earlier, &later}) {
    const RunSettings& other = run == &earlier ? later : earlier;
    WrittenFiles written = written_by(*run);
    for (const char* path : {written.backup, written.replaced}) {
      if (*other.input_file && same_file_or_path(other.input_file, path)) {
        return would_overwrite(other, *run);
      }
    }
  }
  return kGoOn;
}

// The file that both runs would write, or null: the later would take the earlier's
// backup, text file or list file from it (x.lic and x both back up to x.bak).
const char* written_by_both(const RunSettings& earlier, const RunSettings& later) {
  WrittenFiles first = written_by(earlier);
  WrittenFiles second = written_by(later);
  bool lists = later.list_modules_to_file && !later.list_file_named;
  for (const char* path : {first.backup, first.replaced}) {
    for (const char* other : {second.backup, second.replaced}) {
      if (same_file_or_path(path, other)) return path;
    }
  }
  if (lists && same_file_or_path(earlier.list_file, later.list_file)) return earlier.list_file;
  return nullptr;
}

ExitStatus check_outputs_apart(const RunSettings& earlier, const RunSettings& later) {
  const char* shared = written_by_both(earlier, later);
  if (shared == nullptr) return kGoOn;
  show_error("Input files %s and %s would both write %s\n", earlier.input_file, later.input_file,
             shared);
  return kSyntaxError;
}

// With /T an input that is its own text file would be replaced by its single-line form.
ExitStatus check_own_text_file(const RunSettings& input) {
  bool own = input.output_mode == OutputMode::kSingleLine &&
             same_file_or_path(input.input_file, input.text_file);
  if (!own) return kGoOn;
  show_error("Input file %s is its own text file (/T)\n", input.input_file);
  return kSyntaxError;
}

// True when the file at `path` holds a line that starts "LICENSE ", in any letter case.
// Only an ordinary file is read: a pipe or a device could keep the run waiting, and holds
// no licence that the list could take the place of.
bool holds_licence_text(const char* path) {
  FILE* file = open_ordinary_file(path);
  if (!file) return false;
  const char kWord[] = "LICENSE ";
  size_t matched = 0;  // how much of kWord the current line starts with; SIZE_MAX: none
  bool found = false;
  char block[1 << 16];
  for (size_t got; !found && (got = fread(block, 1, sizeof block, file)) > 0;) {
    for (size_t i = 0; i < got && !found; i++) {
      char c = block[i];
      if (c == '\n' || c == '\r') {
        matched = 0;
      } else if (matched < sizeof kWord - 1 && fold_letter(c) == fold_letter(kWord[matched])) {
        found = ++matched == sizeof kWord - 1;
      } else {
        matched = SIZE_MAX;
      }
    }
  }
  fclose(file);
  return found;
}

// A list file takes the place of whatever is at its name: never of licence text, and in
// stream mode never of the file the licence comes from.
ExitStatus check_list_keeps_licences(const RunSettings& s) {
  FileIdentity list, input;
  bool is_input = s.processing_stdin && standard_input_identity(&input) &&
                  file_identity(s.list_file, &list) && same_file(list, input);
  if (!is_input && !holds_licence_text(s.list_file)) return kGoOn;
  show_error("List file %s would overwrite licence text\n", s.list_file);
  return kSyntaxError;
}

// The input must be there and open for reading, as it will be at its turn.
ExitStatus check_opens(const RunSettings& s) {
  InputFile input;
  InputOpened opened = open_input_file(s.input_file, &input, nullptr);
  return opened == InputOpened::kOpened ? kGoOn : report_unopened_input(s.input_file, opened);
}

ExitStatus check_pairs(std::span<const RunSettings> inputs) {
  for (size_t i = 0; i < inputs.size(); i++) {
    ExitStatus status = check_own_text_file(inputs[i]);
    for (size_t j = 0; j < i && status == kGoOn; j++) {
      status = check_inputs_apart(inputs[j], inputs[i]);
      if (status == kGoOn) status = check_outputs_apart(inputs[j], inputs[i]);
    }
    if (status != kGoOn) return status;
  }
  return kGoOn;
}

// Every list file of the run (the named one, or each input's own) against every input.
ExitStatus check_list_files(std::span<const RunSettings> inputs) {
  if (inputs.empty() || !inputs[0].list_modules_to_file) return kGoOn;
  // A named list is every input's: one lister stands for all.
  auto listers = inputs[0].list_file_named ? inputs.first(1) : inputs;
  for (const RunSettings& lister : listers) {
    for (const RunSettings& input : inputs) {
      RunSettings pair = input;
      copystr(pair.list_file, lister.list_file, kPathLength);
      ExitStatus status = check_list_file(pair);
      if (status != kGoOn) return status;
    }
    ExitStatus status = check_list_keeps_licences(lister);
    if (status != kGoOn) return status;
  }
  return kGoOn;
}

}  // namespace

ExitStatus check_every_input(const RunSettings& s) {
  if (s.processing_stdin) {
    return s.list_modules_to_file ? check_list_keeps_licences(s) : kGoOn;
  }
  // Static: thirty records of four path fields each are no load for the stack.
  static RunSettings inputs[kMaxFileParams];
  for (int i = 0; i < s.args; i++) {
    inputs[i] = s;
    if (!choose_input(&inputs[i], i)) return input_not_found(s.file_params[i]);
  }
  std::span<const RunSettings> all(inputs, s.args);
  ExitStatus status = kGoOn;
  // A check writes nothing, so its inputs can't overwrite one another.
  if (s.output_mode != OutputMode::kCheck) {
    status = check_pairs(all);
    if (status == kGoOn) status = check_list_files(all);
  }
  for (int i = 0; i < s.args && status == kGoOn; i++) status = check_opens(inputs[i]);
  return status;
}
