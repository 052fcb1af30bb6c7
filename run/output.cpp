#include "run/output.h"

#include <cstdint>
#include <cstdio>

#include "files/filesystem.h"
#include "files/input_file.h"
#include "files/replace_file.h"
#include "io/block_writer.h"
#include "run/list_file.h"
#include "run/messages.h"
#include "run/output_modes.h"
#include "run/written_files.h"

namespace {

struct LayoutOf {
  Layout layout;
  const LicenceFile& licence;
  bool traced;  // the count of licences is told as their writing starts
};

bool write_layout(FILE* file, const void* context) {
  const auto* text = static_cast<const LayoutOf*>(context);
  if (text->traced) {
    show_trace("Writing out %li licence(s)\n", static_cast<long>(text->licence.entry_count));
  }
  StreamSink sink(file);
  BlockWriter out(&sink);
  text->layout(&out, text->licence);
  return out.flush() && sink.finish();
}

// Replaces the output file `target` with the text that `write` puts into it, kept as the
// backup first when `backup` names one: kSuccess, or the exit code after printing why.
ExitStatus replace_output(const RunSettings& s, const InputPaths& files, const Replacement& target,
                          const Backup& backup, WriteText write, const void* context) {
  switch (replace_file(target, backup, write, context)) {
    case Replaced::kReplaced:
      return kSuccess;
    case Replaced::kBackupStays:
      show_error("Could not remove backup file %s\n", files.backup_file);
      return kBackupStays;
    case Replaced::kNotBackedUp:
      show_error("Could not back-up original input file %s\n", target.shown);
      return kBackupFailed;
    case Replaced::kNotCreated:
      show_error("Failed to open output file %s\n", target.shown);
      break;
    case Replaced::kNotWritten:
      return output_not_written(target.shown);
    case Replaced::kChanged:
      return file_changed(mode_row(s).replaced_kind, target.shown);
  }
  return kOutputFailed;
}

ExitStatus write_stream(Layout layout, const LicenceFile& licence) {
  // Raw bytes, so each line leaves as the file would hold it: text, CR, LF.
  set_stdout_raw(true);
  StreamSink sink(stdout);
  BlockWriter out(&sink);
  layout(&out, licence);
  bool written = out.flush() && sink.finish();
  set_stdout_raw(false);
  if (!written) return output_not_written("standard output");
  return kSuccess;
}

// What is at the held text file's name now, never followed: nothing, an ordinary file
// (perhaps another than when it was reached: a text file is made anew by every run), or
// a link planted since, which is replaced as it is, with no backup of it.
void look_at_text(const WrittenFile& text, const char* shown, Replacement* target, bool* exists) {
  FileStamp now;
  bool there = stamp_in(text.folder, text.name, &now);
  Expected expected = there ? Expected{Expected::kStamped, now} : Expected{Expected::kNothing, {}};
  *target = {&text.folder, text.name, shown, expected, {}};
  *exists = there && !now.is_link;
}

// The file that the mode replaces: the input, or its text file (which need not exist),
// held since the run's checks. It must be the file it was when it was read or
// last looked at, and one that the user may write; otherwise nothing is touched. What
// must still be at its name when it is replaced goes into `target`; `exists` says
// whether an ordinary file is there to back up.
ExitStatus look_at_target(const RunSettings& s, const InputPaths& files, const InputFile& input,
                          const WrittenFile& text, Replacement* target, bool* exists) {
  *exists = true;
  if (mode_row(s).writes == Writes::kInputFile) {
    Expected expected{Expected::kStamped, input.stamp};
    *target = {&input.folder, input.name, files.input_file, expected, {}};
    if (!still_the_same(input.folder, input.name, input.stamp)) {
      return file_changed("Input", files.input_file);
    }
  } else {
    look_at_text(text, files.text_file, target, exists);
  }
  if (*exists && !may_write_in(*target->folder, target->name)) {
    show_error("Output file %s is read-only\n", target->shown);
    return kOutputFailed;
  }
  return kSuccess;
}

// Backs the target up, when it exists, and writes the mode's layout in its place. The new
// file takes the licence's protection: a rewritten licence its own, a text file the
// licence's with write permission for its owner (so that the next /T may replace it),
// never the protection of the text file it replaces.
ExitStatus write_file(const RunSettings& s, const InputPaths& files, const InputFile& input,
                      Replacement target, bool exists, const LicenceFile& licence) {
  const OutputModeRow& mode = mode_row(s);
  Departure departure{nullptr, mode.writable_by_its_owner};
  target.model = Protection{&input.folder, input.name, &input.stamp, departure};
  Backup backup{exists ? &input : nullptr, file_name_of(files.backup_file)};
  LayoutOf text{mode.layout, licence, s.debug && mode.writes == Writes::kInputFile};
  return replace_output(s, files, target, backup, write_layout, &text);
}

void print_completion(const RunSettings& s, const LicenceFile& licence) {
  if (!s.verbose) return;
  switch (mode_row(s).completion) {
    case Completion::kModules:
      show_progress("%s%li licence module(s) read, %li written\n",
                    licence.entry_count > 0 ? " * Completed succcessfully - " : "",
                    static_cast<long>(licence.licence_count),
                    static_cast<long>(licence.entry_count));
      break;
    case Completion::kLines:
      show_progress(
          " * Completed succcessfully - %li line(s) written\n",
          static_cast<long>(licence.header_count + licence.entry_count + licence.comment_count));
      break;
    case Completion::kNone:
      break;
  }
}

// The list comes last, once the output is in place: a run that fails leaves the old
// list as it was. Its keys come from the written entries; without any, no list is written.
ExitStatus write_list_last(const RunSettings& s, const InputPaths& files,
                           const HeldOutputs& outputs, const InputFile& source,
                           LicenceFile* licence, ListSections* sections) {
  if (!s.list_modules_to_file) return kSuccess;
  take_module_keys(licence);
  if (licence->module_count == 0) return kSuccess;
  return write_module_list(s, files, outputs.list, source, licence, sections);
}

// Sorts the entries (unless /NOSORT), writes the text to standard output, then the list.
ExitStatus sort_then_stream(const RunSettings& s, const InputPaths& files,
                            const HeldOutputs& outputs, const InputFile& source,
                            LicenceFile* licence, ListSections* sections) {
  if (s.sort_entries) sort_licence(licence);
  ExitStatus status = write_stream(mode_row(s).layout, *licence);
  if (status == kSuccess) status = write_list_last(s, files, outputs, source, licence, sections);
  if (status != kSuccess) return status;
  print_completion(s, *licence);
  return kSuccess;
}

// A rewritten licence is a new file: the list takes the protection of that one.
void follow_rewritten(const RunSettings& s, InputFile* source) {
  if (mode_row(s).writes == Writes::kInputFile)
    stamp_in(source->folder, source->name, &source->stamp);
}

// Sorts the entries (unless /NOSORT), looks at the file to be replaced, writes the file,
// then the list.
ExitStatus sort_then_write_file(const RunSettings& s, const InputPaths& files,
                                const HeldOutputs& outputs, InputFile* source, LicenceFile* licence,
                                ListSections* sections) {
  if (s.sort_entries) sort_licence(licence);
  Replacement target;
  bool exists = false;
  ExitStatus status = look_at_target(s, files, *source, outputs.text, &target, &exists);
  if (status == kSuccess) status = write_file(s, files, *source, target, exists, *licence);
  if (status != kSuccess) return status;
  follow_rewritten(s, source);
  status = write_list_last(s, files, outputs, *source, licence, sections);
  if (status != kSuccess) return status;
  print_completion(s, *licence);
  return kSuccess;
}

// Tells where the order breaks, in the "file:line: message" form that editors and CI
// logs jump from; nothing is sorted or written.
ExitStatus check_order(const RunSettings& s, const InputPaths& files, const LicenceFile& licence) {
  int64_t line = licence.first_unsorted_line;
  int64_t line_ahead = licence.unsorted_line_ahead;
  if (line == 0) return kSuccess;
  const char* name = s.processing_stdin ? "stdin" : files.typed;
  show_progress("%s:%lli: not in order: sorts before the entry at line %lli\n", name,
                static_cast<long long>(line), static_cast<long long>(line_ahead));
  return kNotInOrder;
}

}  // namespace

ExitStatus write_output(const RunSettings& s, const InputPaths& files, const HeldOutputs* outputs,
                        InputFile* source, LicenceFile* licence, ListSections* sections) {
  switch (mode_row(s).writes) {
    case Writes::kNothing:
      return check_order(s, files, *licence);
    case Writes::kStandardOutput:
      return sort_then_stream(s, files, *outputs, *source, licence, sections);
    case Writes::kInputFile:
    case Writes::kTextFile:
      return sort_then_write_file(s, files, *outputs, source, licence, sections);
  }
  return kSuccess;
}
