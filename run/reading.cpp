#include "run/reading.h"

#include <cstdint>
#include <cstdio>

#include "incw/ascii_case.h"
#include "incw/owned_strings.h"
#include "run/filesystem.h"
#include "run/heap_hint.h"
#include "run/line_reader.h"
#include "run/messages.h"

namespace {

constexpr int kKeyOffset = 12;
constexpr int kKeyLength = 5;

// The working state of the stage while the input is read.
struct Reading {
  const RunSettings& settings;
  LicenceFile* licence;
};

const char* input_name(const RunSettings& s) {
  return s.processing_stdin ? "standard input" : s.input_file;
}

// The stream's number in the debug trace: its address as a signed 32-bit value.
int stream_number(FILE* stream) {
  return static_cast<int32_t>(reinterpret_cast<intptr_t>(stream));
}

// "LICENSE " in any letter case, the blank included, opens an entry.
bool is_licence_line(const char* line) {
  return equal_nocase(line, "LICENSE ", 8);
}

bool take_module_key(Reading& r, const char* line, size_t length) {
  const RunSettings& s = r.settings;
  LicenceFile* licence = r.licence;
  char key[kKeyLength + 1] = {};
  if ((s.list_modules_to_file || s.list_modules) && length > kKeyOffset) {
    copystr(key, line + kKeyOffset, kKeyLength);
  }
  if (s.list_modules_to_file && *key) {
    if (s.debug) show_trace("appending [%s] to array (count=%i)\n", key, licence->module_count);
    return add_module_key(licence, key);
  }
  if (s.list_modules) printf("%s\n", key);
  return true;
}

// A LICENSE line opens an entry and every line after it joins that entry; the lines
// before the first one are the header.
bool take_line(Reading& r, const char* line, size_t length) {
  if (is_licence_line(line)) {
    return take_module_key(r, line, length) && open_entry(r.licence, line, length);
  }
  if (!r.licence->entry_is_open) return add_header_line(r.licence, line);
  return extend_entry(r.licence, line, length);
}

// Reads to the end of the input; returns how the reading ended.
LineReader::Result read_lines(Reading& r, FILE* stream) {
  LineReader reader(stream);
  char* line;
  size_t length;
  LineReader::Result result;
  // Empty lines are dropped.
  while ((result = reader.next(&line, &length)) == LineReader::Result::kLine) {
    if (length > 0 && !take_line(r, line, length)) return LineReader::Result::kOutOfMemory;
  }
  if (!close_entry(r.licence)) return LineReader::Result::kOutOfMemory;
  return result;
}

ExitStatus report_failure(const RunSettings& s, LineReader::Result result) {
  const char* name = input_name(s);
  if (result == LineReader::Result::kNulByte) {
    show_error("Input file %s is not a text file\n", name);
  } else if (result == LineReader::Result::kReadError) {
    show_error("Failed to read input file %s\n", name);
  } else {
    show_error("Out of memory while reading input file %s\n", name);
  }
  return kInputUnreadable;
}

ExitStatus open_input(const RunSettings& s, FILE** stream) {
  if (s.processing_stdin) {
    set_stdin_raw_unless_console();
    *stream = stdin;
    return kGoOn;
  }
  if (!path_exists(s.input_file)) return input_not_found(s.input_file);
  if (s.debug) show_trace("Opening file %s\nBackup file  %s\n", s.input_file, s.backup_file);
  if (s.verbose) show_progress(" * Processing %s ...\n", s.input_file);
  if (s.debug) show_trace("DEBUG: Reading from file %s\n", s.input_file);
  // Only an ordinary file can be read, renamed and rewritten: opening a pipe could wait
  // forever, and a device must never be renamed.
  *stream = is_regular_file(s.input_file) ? fopen(s.input_file, "rb") : nullptr;
  if (!*stream) {
    show_error("Failed to open input file %s\n", s.input_file);
    return kInputUnreadable;
  }
  return kGoOn;
}

}  // namespace

ExitStatus read_licence(const RunSettings& s, LicenceFile* licence) {
  FILE* stream = nullptr;
  ExitStatus status = open_input(s, &stream);
  if (status != kGoOn) return status;
  // Taken while the stream is open: the trace names it again after it is closed.
  int handle = stream_number(stream);
  if (s.debug) show_trace("DEBUG: Reading from handle %i\n", handle);

  prepare_heap_for(stream);
  Reading reading{s, licence};
  LineReader::Result result = read_lines(reading, stream);
  if (s.debug && result == LineReader::Result::kEnd) show_trace("Closing file or stream\n");
  if (!s.processing_stdin) fclose(stream);
  if (result != LineReader::Result::kEnd) return report_failure(s, result);

  if (s.debug) {
    show_trace("DEBUG: END reading from handle %i\n", handle);
    show_trace("Sorting %li line(s)\n", static_cast<long>(licence->entry_count));
  }
  return kGoOn;
}
