#include "run/input_checks.h"

#include <cstdio>
#include <cstdlib>
#include <new>
#include <span>

#include "base/bounded_copies.h"
#include "files/filesystem.h"
#include "files/input_file.h"
#include "files/paths.h"
#include "files/replace_file.h"
#include "licence/licence_text.h"
#include "run/messages.h"
#include "run/output_modes.h"
#include "run/reading.h"
#include "run/written_files.h"

namespace {

ExitStatus would_overwrite(const InputPaths& victim, const InputPaths& run) {
  show_error("Input file %s would be overwritten by the run of %s\n", victim.input_file,
             run.input_file);
  return kSyntaxError;
}

// A list file must not be one the run reads or replaces.
ExitStatus check_list_file(const InputPaths& s, const char* list_file) {
  char list_path[kPathBytes + 1];
  full_path(list_file, list_path);
  for (const char* path : {s.input_file, s.backup_file, s.text_file}) {
    if (*list_path && same_file_or_path(list_path, path)) {
      show_error("List file %s would overwrite %s\n", list_file, path);
      return kSyntaxError;
    }
  }
  return kSuccess;
}

// The files a run writes, apart from its list file: its backup, and the file it
// replaces, the input itself or its text file.
struct WrittenFiles {
  const char* backup;
  const char* replaced;
};

WrittenFiles written_by(const RunSettings& s, const InputPaths& run) {
  bool text = mode_row(s).writes == Writes::kTextFile;
  return {run.backup_file, text ? run.text_file : run.input_file};
}

// One input must not be a file that another input's run replaces or deletes: its
// backup, or the file it replaces. Its licence would be gone before its turn.
ExitStatus check_inputs_apart(const RunSettings& s, const InputPaths& earlier,
                              const InputPaths& later) {
  for (const InputPaths* run : {&earlier, &later}) {
    const InputPaths& other = run == &earlier ? later : earlier;
    WrittenFiles written = written_by(s, *run);
    for (const char* path : {written.backup, written.replaced}) {
      if (*other.input_file && same_file_or_path(other.input_file, path)) {
        return would_overwrite(other, *run);
      }
    }
  }
  return kSuccess;
}

// The file that both runs would write, or null: the later would take the earlier's
// backup, text file or list file from it (x.lic and x both back up to x.bak).
const char* written_by_both(const RunSettings& s, const InputPaths& earlier,
                            const InputPaths& later) {
  WrittenFiles first = written_by(s, earlier);
  WrittenFiles second = written_by(s, later);
  bool lists = s.list_modules_to_file && !s.list_file_named;
  for (const char* path : {first.backup, first.replaced}) {
    for (const char* other : {second.backup, second.replaced}) {
      if (same_file_or_path(path, other)) return path;
    }
  }
  if (lists && same_file_or_path(earlier.list_file, later.list_file)) return earlier.list_file;
  return nullptr;
}

ExitStatus check_outputs_apart(const RunSettings& s, const InputPaths& earlier,
                               const InputPaths& later) {
  const char* shared = written_by_both(s, earlier, later);
  if (shared == nullptr) return kSuccess;
  show_error("Input files %s and %s would both write %s\n", earlier.input_file, later.input_file,
             shared);
  return kSyntaxError;
}

// With /T an input that is its own text file would be replaced by its single-line form.
ExitStatus check_own_text_file(const RunSettings& s, const InputPaths& input) {
  bool own = mode_row(s).writes == Writes::kTextFile &&
             same_file_or_path(input.input_file, input.text_file);
  if (!own) return kSuccess;
  show_error("Input file %s is its own text file (/T)\n", input.input_file);
  return kSyntaxError;
}

// The size of the pieces in which a file is looked through; from the heap, since a run
// may have little stack.
constexpr size_t kLookBlock = 1 << 16;

// True when the ordinary file reached in `file` holds a line that starts "LICENSE ", in
// any letter case: as bytes after a UTF-8 byte order mark or none, or as UTF-16 text in
// either byte order, as an editor saves a licence. Only the file reached as the run will
// reach it is read, never one behind a link it may not follow. A file that can't be
// looked through for want of memory is taken to hold one.
bool holds_licence_text(const WrittenFile& file) {
  FILE* stream = open_stamped_in(file.folder, file.name, file.stamp);
  if (!stream) return false;
  auto* block = static_cast<unsigned char*>(malloc(kLookBlock));
  if (!block) {
    fclose(stream);
    return true;
  }
  LicenceTextFinder finder;
  bool found = false;
  for (size_t got; !found && (got = fread(block, 1, kLookBlock, stream)) > 0;) {
    found = finder.take(block, got);
  }
  free(block);
  fclose(stream);
  return found;
}

bool is_file_of(StandardStream stream, const FileIdentity& identity) {
  FileIdentity of_stream;
  return standard_stream_identity(stream, &of_stream) && same_file(identity, of_stream);
}

const char* kind_word(WrittenKind kind) {
  return kind == WrittenKind::kText ? "Text" : "List";
}

// A file the run writes must not be the one its own standard output or error goes to,
// however it is named: the shell's file would be replaced under it, and what the run
// says after that would go to a file that no name leads to.
ExitStatus check_not_own_stream(WrittenKind kind, const char* shown, const FileIdentity& identity) {
  if (is_file_of(StandardStream::kOutput, identity)) {
    show_error("%s file %s is the file standard output goes to\n", kind_word(kind), shown);
    return kSyntaxError;
  }
  if (is_file_of(StandardStream::kError, identity)) {
    show_error("%s file %s is the file standard error goes to\n", kind_word(kind), shown);
    return kSyntaxError;
  }
  return kSuccess;
}

// In stream mode the licence comes from standard input and goes to standard output: a
// list over the file of either would take the licence's place.
bool is_licence_stream(const RunSettings& s, const FileIdentity& identity) {
  return s.processing_stdin && (is_file_of(StandardStream::kInput, identity) ||
                                is_file_of(StandardStream::kOutput, identity));
}

ExitStatus would_overwrite_licence_text(const char* list_file) {
  show_error("List file %s would overwrite licence text\n", list_file);
  return kSyntaxError;
}

// A list file takes the place of whatever is at its name: never of licence text, nor of
// the file of the run's own standard output or error. What is there is looked at only
// when the run could reach it; one it can't is refused later, unread.
ExitStatus check_list_keeps_licences(const RunSettings& s, const char* list_file) {
  WrittenFile list;
  bool there = reach_written_file(nullptr, list_file, &list) == Reached::kReached && list.exists;
  ExitStatus status = kSuccess;
  if (there && is_licence_stream(s, list.stamp.identity)) {
    status = would_overwrite_licence_text(list_file);
  } else if (there) {
    status = check_not_own_stream(WrittenKind::kList, list_file, list.stamp.identity);
    bool licence_text = status == kSuccess && holds_licence_text(list);
    if (licence_text) status = would_overwrite_licence_text(list_file);
  }
  let_go_of(&list);
  return status;
}

// A file the run writes, reached as the run will reach it, into `file`, held from now
// on; its folder must take the new file that will replace it (one is made there and
// deleted at once: no file of the user's is touched).
ExitStatus reach_to_write(WrittenKind kind, const char* path, WrittenFile* file) {
  ExitStatus status = reach_written(kind, nullptr, path, path, file);
  if (status != kSuccess || folder_takes_new_file(file->folder)) return status;
  if (kind == WrittenKind::kText) {
    show_error("Failed to open output file %s\n", path);
  } else {
    show_error("Failed to write list file %s\n", path);
  }
  return kOutputFailed;
}

ExitStatus check_reachable(WrittenKind kind, const char* path) {
  WrittenFile file;
  ExitStatus status = reach_to_write(kind, path, &file);
  let_go_of(&file);
  return status;
}

// Each input's text file and own list are held from here until written; a named list is
// every input's, and held by the run (reach_named_list).
ExitStatus check_written_files(const RunSettings& s, std::span<const InputPaths> inputs,
                               std::span<HeldOutputs> held) {
  ExitStatus status = kSuccess;
  for (size_t i = 0; i < inputs.size() && status == kSuccess; i++) {
    if (mode_row(s).writes == Writes::kTextFile) {
      WrittenFile& text = held[i].text;
      status = reach_to_write(WrittenKind::kText, inputs[i].text_file, &text);
      if (status == kSuccess && text.exists) {
        status = check_not_own_stream(WrittenKind::kText, inputs[i].text_file, text.stamp.identity);
      }
    }
    if (status != kSuccess || !s.list_modules_to_file) continue;
    if (!s.list_file_named) {
      status = reach_to_write(WrittenKind::kList, inputs[i].list_file, &held[i].list);
    } else if (i == 0) {
      status = check_reachable(WrittenKind::kList, inputs[i].list_file);
    }
  }
  return status;
}

// The input must be there and open for reading, as it will be at its turn, and not be
// UTF-16 text, which its reading would refuse only after the inputs before it were
// rewritten. Its first bytes tell; a NUL byte further on is found only when it is read.
ExitStatus check_opens(const InputPaths& s) {
  char start[2];
  size_t got = 0;
  InputOpened opened = read_input_start(s.input_file, start, sizeof start, &got);
  if (opened != InputOpened::kOpened) return report_unopened_input(s.input_file, opened);
  if (starts_utf16(start, got)) return report_unread_input(s.input_file, InputResult::kUtf16);
  return kSuccess;
}

ExitStatus check_pairs(const RunSettings& s, std::span<const InputPaths> inputs) {
  for (size_t i = 0; i < inputs.size(); i++) {
    ExitStatus status = check_own_text_file(s, inputs[i]);
    for (size_t j = 0; j < i && status == kSuccess; j++) {
      status = check_inputs_apart(s, inputs[j], inputs[i]);
      if (status == kSuccess) status = check_outputs_apart(s, inputs[j], inputs[i]);
    }
    if (status != kSuccess) return status;
  }
  return kSuccess;
}

// Every list file of the run (the named one, or each input's own) against every input.
ExitStatus check_list_files(const RunSettings& s, std::span<const InputPaths> inputs) {
  if (inputs.empty() || !s.list_modules_to_file) return kSuccess;
  // A named list is every input's: one lister stands for all.
  auto listers = s.list_file_named ? inputs.first(1) : inputs;
  for (const InputPaths& lister : listers) {
    for (const InputPaths& input : inputs) {
      ExitStatus status = check_list_file(input, lister.list_file);
      if (status != kSuccess) return status;
    }
    ExitStatus status = check_list_keeps_licences(s, lister.list_file);
    if (status != kSuccess) return status;
  }
  return kSuccess;
}

ExitStatus check_standard_input(const RunSettings& s) {
  if (!s.list_modules_to_file) return kSuccess;
  ExitStatus status = check_list_keeps_licences(s, s.list_file);
  return status == kSuccess ? check_reachable(WrittenKind::kList, s.list_file) : status;
}

// Every input's paths, or an empty list when there is no memory for them.
std::vector<InputPaths> derived_files(size_t count) {
  try {
    return std::vector<InputPaths>(count);
  } catch (const std::bad_alloc&) {
    return {};
  }
}

ExitStatus check_inputs(const RunSettings& s, const std::vector<std::string>& names,
                        std::span<const InputPaths> all, std::span<HeldOutputs> held) {
  ExitStatus status = kSuccess;
  // A check writes nothing, so its inputs can't overwrite one another.
  bool writes = mode_row(s).writes != Writes::kNothing;
  if (writes) {
    status = check_pairs(s, all);
    if (status == kSuccess) status = check_list_files(s, all);
  }
  for (size_t i = 0; i < names.size() && status == kSuccess; i++) status = check_opens(all[i]);
  // Once the inputs are known to be there, the files written beside them.
  if (status == kSuccess && writes) status = check_written_files(s, all, held);
  return status;
}

}  // namespace

ExitStatus check_every_input(const RunSettings& s, const std::vector<std::string>& names,
                             std::vector<HeldOutputs>* held) {
  if (s.processing_stdin) return check_standard_input(s);
  std::vector<InputPaths> inputs = derived_files(names.size());
  bool writes = mode_row(s).writes != Writes::kNothing;
  try {
    if (writes) held->resize(names.size());
  } catch (const std::bad_alloc&) {
    inputs.clear();
  }
  if (inputs.size() != names.size()) {
    show_error("Not enough memory for the names of the input files\n");
    return kInputUnreadable;
  }
  for (size_t i = 0; i < names.size(); i++) {
    PathsFit fit = choose_files(s, names, static_cast<int>(i), &inputs[i]);
    if (fit != PathsFit::kFit) return report_paths_too_long(names[i].c_str(), fit);
  }
  return check_inputs(s, names, inputs, *held);
}
