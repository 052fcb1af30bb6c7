#include "run/output.h"

#include <cstdio>

#include "run/backup.h"
#include "run/block_writer.h"
#include "run/filesystem.h"
#include "run/licence_writer.h"
#include "run/messages.h"
#include "run/module_list.h"
#include "run/replace_file.h"

namespace {

using Layout = void (*)(BlockWriter*, const LicenceFile&);

ExitStatus write_failed(const char* name) {
  show_error("Failed to write output file %s\n", name);
  return kOutputFailed;
}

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

// Writes the layout to a new file in place of the one at `path`; returns kGoOn or the
// exit code.
ExitStatus write_file(const char* path, Layout layout, const LicenceFile& licence) {
  LayoutOf text{layout, licence};
  return replace_file(path, write_layout, &text);
}

ExitStatus write_stream(const RunSettings& s, const LicenceFile& licence) {
  // Raw bytes, so each line leaves as the structured file holds it: text, CR, LF.
  set_stdout_raw(true);
  BlockWriter out(stdout);
  write_structured(&out, licence);
  bool written = out.finish();
  set_stdout_raw(false);
  if (!written) return write_failed("standard output");
  print_completion(s, licence);
  return kSuccess;
}

ExitStatus write_single_line_file(const RunSettings& s, const LicenceFile& licence) {
  ExitStatus status = back_up(s, s.text_file);
  if (status == kGoOn) status = write_file(s.text_file, write_single_line, licence);
  if (status != kGoOn) return status;
  if (s.verbose) {
    show_progress(" * Completed succcessfully - %li line(s) written\n",
                  static_cast<long>(licence.header_count) + licence.entry_count);
  }
  return kSuccess;
}

ExitStatus rewrite_input(const RunSettings& s, const LicenceFile& licence) {
  ExitStatus status = back_up(s, s.input_file);
  if (status != kGoOn) return status;
  if (s.debug) show_trace("Writing out %li licence(s)\n", static_cast<long>(licence.entry_count));
  status = write_file(s.input_file, write_structured, licence);
  if (status != kGoOn) return status;
  print_completion(s, licence);
  return kSuccess;
}

using Writer = ExitStatus (*)(const RunSettings&, const LicenceFile&);

// Sorts the entries (unless /NOSORT) and writes the module list, then the output.
ExitStatus sort_then_write(const RunSettings& s, LicenceFile* licence, Writer write) {
  if (s.sort_entries) sort_licence(licence);
  // The list comes first: a list that can't be written stops the run before the
  // licence file is touched.
  if (s.list_modules_to_file && licence->module_count > 0 && !write_module_list(s, licence)) {
    return kOutputFailed;
  }
  return write(s, *licence);
}

// Tells where the order breaks; nothing is sorted or written.
ExitStatus check_order(const RunSettings& s, const LicenceFile& licence) {
  int64_t line = first_unsorted_entry_line(licence);
  if (line == 0) return kSuccess;
  const char* name = s.processing_stdin ? "stdin" : s.input_param;
  show_progress("%s: not in order at line %lli\n", name, static_cast<long long>(line));
  return kNotInOrder;
}

}  // namespace

ExitStatus write_output(const RunSettings& s, LicenceFile* licence) {
  switch (s.output_mode) {
    case OutputMode::kCheck:
      return check_order(s, *licence);
    case OutputMode::kStream:
      return sort_then_write(s, licence, write_stream);
    case OutputMode::kSingleLine:
      return sort_then_write(s, licence, write_single_line_file);
    case OutputMode::kRewrite:
      return sort_then_write(s, licence, rewrite_input);
  }
  return kSuccess;
}
