#include "run/output.h"

#include <cstdint>
#include <cstdio>

#include "files/backup.h"
#include "files/filesystem.h"
#include "files/input_file.h"
#include "files/replace_file.h"
#include "run/block_writer.h"
#include "run/licence_writer.h"
#include "run/messages.h"
#include "run/module_list.h"

namespace {

bool single_line(const RunSettings& s) {
  return s.output_mode == OutputMode::kSingleLine;
}

using Layout = void (*)(BlockWriter*, const LicenceFile&);

void print_completion(const RunSettings& s, const LicenceFile& licence) {
  if (!s.verbose) return;
  show_progress("%s%li licence module(s) read, %li written\n",
                licence.entry_count > 0 ? " * Completed succcessfully - " : "",
                static_cast<long>(licence.licence_count), static_cast<long>(licence.entry_count));
}

struct LayoutOf {
  Layout layout;
  const LicenceFile& licence;
};

bool write_layout(FILE* file, const void* context) {
  const auto* text = static_cast<const LayoutOf*>(context);
  BlockWriter out(file);
  text->layout(&out, text->licence);
  return out.finish();
}

// Replaces the output file `target` with the text that `write` puts into it: kGoOn, or
// kOutputFailed after printing why.
ExitStatus replace_output(const Replacement& target, WriteText write, const void* context) {
  switch (put_new_text(target, write, context)) {
    case Replaced::kReplaced:
      return kGoOn;
    case Replaced::kNotCreated:
      show_error("Failed to open output file %s\n", target.shown);
      break;
    case Replaced::kNotWritten:
      return output_not_written(target.shown);
    case Replaced::kChanged:
      return file_changed(target.shown);
  }
  return kOutputFailed;
}

// Keeps the target as the backup: kGoOn, or the exit code after printing why.
ExitStatus keep_backup(const RunSettings& s, const InputFile& input, const Target& target) {
  switch (back_up(input, file_name_of(s.backup_file), target)) {
    case BackedUp::kBackedUp:
      return kGoOn;
    case BackedUp::kBackupStays:
      show_error("Could not remove backup file %s\n", s.backup_file);
      return kBackupStays;
    case BackedUp::kNotBackedUp:
      show_error("Could not back-up original input file %s\n", target.shown);
      return kBackupFailed;
    case BackedUp::kTargetChanged:
      break;
  }
  return file_changed(target.shown);
}

ExitStatus write_stream(const RunSettings& s, const LicenceFile& licence) {
  // Raw bytes, so each line leaves as the structured file holds it: text, CR, LF.
  set_stdout_raw(true);
  BlockWriter out(stdout);
  write_structured(&out, licence);
  bool written = out.finish();
  set_stdout_raw(false);
  if (!written) return output_not_written("standard output");
  print_completion(s, licence);
  return kSuccess;
}

// The file that the mode replaces: the input, or with /T its text file (which need not
// exist). It must be the file it was when it was read or first looked at, and one that
// the user may write; otherwise nothing is touched.
ExitStatus look_at_target(const RunSettings& s, const InputFile& input, Target* target,
                          bool* exists) {
  *exists = true;
  if (!single_line(s)) {
    *target = {input.name, s.input_file, input.stamp};
    FileStamp now;
    if (!stamp_in(input.folder, input.name, &now) || !same_stamp(now, input.stamp)) {
      return file_changed(s.input_file);
    }
  } else {
    *target = {file_name_of(s.text_file), s.text_file, {}};
    *exists = stamp_in(input.folder, target->name, &target->stamp);
  }
  if (*exists && !may_write_in(input.folder, target->name)) {
    show_error("Failed to open output file %s\n", target->shown);
    return kOutputFailed;
  }
  return kGoOn;
}

// Backs the target up, when it exists, and writes the layout in its place. A text file
// made anew takes the licence's protection; a link at its name is replaced, and the
// new file takes the licence's protection too.
ExitStatus write_file(const RunSettings& s, const InputFile& input, const Target& target,
                      bool exists, Layout layout, const LicenceFile& licence) {
  if (exists) {
    ExitStatus status = keep_backup(s, input, target);
    if (status != kGoOn) return status;
  }
  if (s.debug && !single_line(s)) {
    show_trace("Writing out %li licence(s)\n", static_cast<long>(licence.entry_count));
  }
  bool own_model = exists && !target.stamp.is_link;
  Replacement replaced{
      input.folder,
      target.name,
      target.shown,
      exists ? Expected{Expected::kStamped, target.stamp} : Expected{Expected::kNothing, {}},
      own_model ? target.name : input.name,
      own_model ? &target.stamp : &input.stamp};
  LayoutOf text{layout, licence};
  return replace_output(replaced, write_layout, &text);
}

void print_file_completion(const RunSettings& s, const LicenceFile& licence) {
  if (!single_line(s)) {
    print_completion(s, licence);
  } else if (s.verbose) {
    show_progress(" * Completed succcessfully - %li line(s) written\n",
                  static_cast<long>(licence.header_count) + licence.entry_count);
  }
}

bool writes_list(const RunSettings& s, const LicenceFile& licence) {
  return s.list_modules_to_file && licence.module_count > 0;
}

// Sorts the entries (unless /NOSORT), writes the module list, then the text to standard
// output.
ExitStatus sort_then_stream(const RunSettings& s, LicenceFile* licence, ListSections* sections) {
  if (s.sort_entries) sort_licence(licence);
  if (writes_list(s, *licence) && !write_module_list(s, licence, sections)) return kOutputFailed;
  return write_stream(s, *licence);
}

// Sorts the entries (unless /NOSORT), looks at the file to be replaced, writes the module
// list, then the file.
ExitStatus sort_then_write_file(const RunSettings& s, LicenceFile* licence,
                                ListSections* sections) {
  if (s.sort_entries) sort_licence(licence);
  Target target{};
  bool exists = false;
  ExitStatus status = look_at_target(s, licence->source, &target, &exists);
  if (status != kGoOn) return status;
  // The list comes first: a list that can't be written stops the run before the
  // licence file is touched.
  if (writes_list(s, *licence) && !write_module_list(s, licence, sections)) return kOutputFailed;
  Layout layout = single_line(s) ? write_single_line : write_structured;
  status = write_file(s, licence->source, target, exists, layout, *licence);
  if (status != kGoOn) return status;
  print_file_completion(s, *licence);
  return kSuccess;
}

// Tells where the order breaks, in the "file:line: message" form that editors and CI
// logs jump from; nothing is sorted or written.
ExitStatus check_order(const RunSettings& s, const LicenceFile& licence) {
  int64_t line = licence.first_unsorted_line;
  int64_t line_ahead = licence.unsorted_line_ahead;
  if (line == 0) return kSuccess;
  const char* name = s.processing_stdin ? "stdin" : s.input_param;
  show_progress("%s:%lli: not in order: sorts before the entry at line %lli\n", name,
                static_cast<long long>(line), static_cast<long long>(line_ahead));
  return kNotInOrder;
}

}  // namespace

ExitStatus write_output(const RunSettings& s, LicenceFile* licence, ListSections* sections) {
  switch (s.output_mode) {
    case OutputMode::kCheck:
      return check_order(s, *licence);
    case OutputMode::kStream:
      return sort_then_stream(s, licence, sections);
    case OutputMode::kSingleLine:
    case OutputMode::kRewrite:
      return sort_then_write_file(s, licence, sections);
  }
  return kSuccess;
}
