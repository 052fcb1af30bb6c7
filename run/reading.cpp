#include "run/reading.h"

#include <cstdint>
#include <cstdio>
#include <new>
#include <string>

#include "incw/ascii_case.h"
#include "incw/owned_strings.h"
#include "incw/string_list.h"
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
  std::string current_entry;
  bool in_entries = false;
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

// Appends a copy of `text` to a list; false when memory ran out.
bool append(char*** list, int* count, const char* text) {
  char* item = const_cast<char*>(text);
  int grown = add_to_list(list, *count, &item, 1, 0);
  if (grown == *count) return false;
  *count = grown;
  return (*list)[grown - 1] != nullptr;
}

bool close_entry(Reading& r) {
  bool stored = append(&r.licence->entries, &r.licence->entry_count, r.current_entry.c_str());
  r.current_entry.clear();
  return stored;
}

bool take_module_key(Reading& r, const char* line, size_t length) {
  const RunSettings& s = r.settings;
  LicenceFile* licence = r.licence;
  char key[kKeyLength + 1] = {};
  if ((s.list_modules_to_file || s.list_modules) && length > kKeyOffset) {
    copystr(key, line + kKeyOffset, kKeyLength);
  }
  if (s.list_modules_to_file && *key) {
    if (s.debug) printf("appending [%s] to array (count=%i)\n", key, licence->module_count);
    return append(&licence->modules, &licence->module_count, key);
  }
  if (s.list_modules) printf("%s\n", key);
  return true;
}

bool take_line(Reading& r, const char* line, size_t length) {
  if (is_licence_line(line)) {
    r.licence->licence_count++;
    if (!take_module_key(r, line, length)) return false;
    if (r.in_entries && !close_entry(r)) return false;
    r.in_entries = true;
  }
  if (!r.in_entries) {
    return append(&r.licence->header_lines, &r.licence->header_count, line);
  }
  // A line holds no line feed, so the one after it marks where it ends, TABs and all.
  r.current_entry.append(line, length);
  r.current_entry.push_back('\n');
  return true;
}

// Reads to the end of the input; returns how the reading ended.
LineReader::Result read_lines(Reading& r, FILE* stream) {
  LineReader reader(stream);
  char* line;
  size_t length;
  LineReader::Result result;
  try {
    while ((result = reader.next(&line, &length)) == LineReader::Result::kLine) {
      if (length > 0 && !take_line(r, line, length)) return LineReader::Result::kOutOfMemory;
    }
    if (r.in_entries && !r.current_entry.empty() && !close_entry(r)) {
      return LineReader::Result::kOutOfMemory;
    }
  } catch (const std::bad_alloc&) {
    return LineReader::Result::kOutOfMemory;
  }
  return result;
}

int report_failure(const RunSettings& s, LineReader::Result result) {
  const char* name = input_name(s);
  if (result == LineReader::Result::kNulByte) {
    message("Error: Input file %s is not a text file\n", name);
  } else if (result == LineReader::Result::kReadError) {
    message("Error: Failed to read input file %s\n", name);
  } else {
    message("Error: Out of memory while reading input file %s\n", name);
  }
  return 3;
}

int open_input(const RunSettings& s, FILE** stream) {
  if (s.processing_stdin) {
    set_stdin_raw_unless_console();
    *stream = stdin;
    return kGoOn;
  }
  if (!path_exists(s.input_file)) {
    message("Error: Input file %s not found or can't be opened\n", s.input_file);
    return 2;
  }
  if (s.debug) printf("Opening file %s\nBackup file  %s\n", s.input_file, s.backup_file);
  if (s.verbose) message(" * Processing %s ...\n", s.input_file);
  if (s.debug) printf("DEBUG: Reading from file %s\n", s.input_file);
  // Only an ordinary file can be read, renamed and rewritten: opening a pipe could wait
  // forever, and a device must never be renamed.
  *stream = is_regular_file(s.input_file) ? fopen(s.input_file, "rb") : nullptr;
  if (!*stream) {
    message("Error: Failed to open input file %s\n", s.input_file);
    return 3;
  }
  return kGoOn;
}

}  // namespace

int read_licence(const RunSettings& s, LicenceFile* licence) {
  FILE* stream;
  int status = open_input(s, &stream);
  if (status != kGoOn) return status;
  // Taken while the stream is open: the trace names it again after it is closed.
  int handle = stream_number(stream);
  if (s.debug) printf("DEBUG: Reading from handle %i\n", handle);

  prepare_heap_for(stream);
  Reading reading{s, licence, {}, false};
  LineReader::Result result = read_lines(reading, stream);
  if (s.debug && result == LineReader::Result::kEnd) printf("Closing file or stream\n");
  if (!s.processing_stdin) fclose(stream);
  if (result != LineReader::Result::kEnd) return report_failure(s, result);

  if (s.debug) {
    printf("DEBUG: END reading from handle %i\n", handle);
    printf("Sorting %li line(s)\n", static_cast<long>(licence->entry_count));
  }
  return kGoOn;
}
