#include "run/reading.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "files/filesystem.h"
#include "files/input_file.h"
#include "incw/ascii_case.h"
#include "incw/owned_strings.h"
#include "run/heap_hint.h"
#include "run/line_reader.h"
#include "run/messages.h"
#include "run/whole_input.h"

namespace {

// The working state of the stage while the input is grouped. The input lies in one
// buffer, and its lines are rewritten in place from the buffer's front: every entry's
// lines each followed by a line feed, then its terminator. The writing stays behind the
// line being read (see widen_room).
struct Reading {
  const RunSettings& settings;
  const InputFiles& files;
  LicenceFile* licence;
  WholeInput input;
  BackgroundReading reading;  // brings the input in while it is grouped
  bool all_come = false;      // the input's text has all come: `input.length` is its length
  InputResult result = InputResult::kRead;  // how the reading ended, when it failed
  char* write = nullptr;                    // where the next byte of text goes
  char* entry = nullptr;                    // the start of the open entry, null while none is open
  int64_t line = 0;                         // the number of the line being read, counting from 1
  int64_t entry_line = 0;                   // the line where the open entry starts
  int keys_traced = 0;                      // the list file's keys that the debug trace has named
};

const char* input_name(const RunSettings& s, const InputFiles& files) {
  return s.processing_stdin ? "standard input" : files.input_file;
}

// The stream's number in the debug trace: its address as a signed 32-bit value.
int stream_number(FILE* stream) {
  return static_cast<int32_t>(reinterpret_cast<intptr_t>(stream));
}

// "LICENSE " in any letter case, the blank included, opens an entry.
bool is_licence_line(const char* line, size_t length) {
  return length >= 8 && equal_nocase(line, "LICENSE ", 8);
}

// Prints the module key of a LICENSE line for /LIST, and traces it for a list file: the
// keys of a list file are taken from the entries once the licence is written.
void take_module_key(Reading& r, const char* line, size_t line_length) {
  const RunSettings& s = r.settings;
  bool traced = s.list_modules_to_file && s.debug;
  if (!s.list_modules && !traced) return;
  size_t length = 0;
  const char* key = module_key(line, line_length, &length);
  // No line comes near 2 GiB; the bound only keeps the length an int for printf.
  int shown = static_cast<int>(std::min<size_t>(length, INT_MAX));
  if (s.list_modules_to_file && length > 0) {
    if (traced) show_trace("appending [%.*s] to array (count=%i)\n", shown, key, r.keys_traced++);
    return;
  }
  // A line without a key prints an empty line, so that each LICENSE line has its own.
  if (s.list_modules) printf("%.*s\n", shown, key);
}

// Ends the open entry, if any, with its terminator and adds it to the entries.
bool close_entry(Reading& r) {
  if (r.entry == nullptr) return true;
  *r.write++ = '\0';
  char* entry = r.entry;
  r.entry = nullptr;
  bool check_order = r.settings.output_mode == OutputMode::kCheck;
  return add_entry(r.licence, entry, check_order, r.entry_line);
}

// A LICENSE line opens an entry and every line after it joins that entry; the lines
// before the first one are the header. The line is copied to the write position, which
// lies before it, with room for a terminator first.
bool take_line(Reading& r, const char* line, size_t length) {
  if (is_licence_line(line, length)) {
    take_module_key(r, line, length);
    if (!close_entry(r)) return false;
    r.licence->licence_count++;
    r.entry = r.write;
    r.entry_line = r.line;
  }
  char* copy = static_cast<char*>(memmove(r.write, line, length));
  copy[length] = '\n';
  r.write = copy + length + 1;
  if (r.entry == nullptr) add_header_line(r.licence, copy, length);
  return true;
}

// The distance from `from` to `to`, and `pointer` moved by one: taken as plain numbers,
// since a block that has moved leaves pointers into no block behind.
ptrdiff_t distance(const void* from, const void* to) {
  return reinterpret_cast<uintptr_t>(to) - reinterpret_cast<uintptr_t>(from);
}

char* moved(char* pointer, ptrdiff_t by) {
  return pointer ? reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(pointer) + by) : nullptr;
}

// Where the text the grouping has moved by `by` bytes: the lines, the licence's lists and
// the place being written.
void follow_text(Reading& r, LineReader& lines, ptrdiff_t by) {
  if (by == 0) return;
  lines.moved(by);
  r.write = moved(r.write, by);
  r.entry = moved(r.entry, by);
  move_text(r.licence, r.input.buffer, by);
}

// Waits for the rest of the input, which may make the buffer move (`*line`, when given,
// follows it); the lines then run to the text's end. False when the reading failed.
bool finish_reading(Reading& r, LineReader& lines, const char** line) {
  char* old_buffer = r.input.buffer;
  r.result = r.reading.finish();
  if (r.result != InputResult::kRead) return false;
  ptrdiff_t by = distance(old_buffer, r.input.buffer);
  follow_text(r, lines, by);
  if (line != nullptr) *line = moved(const_cast<char*>(*line), by);
  r.all_come = true;
  r.licence->input_size = r.reading.bytes_read();
  lines.extend_to(r.input.text + r.input.length);
  return true;
}

// Whether the line at `line` of `length` bytes can be written, with a terminator before it
// and a line feed after it, before itself and before the unread text.
bool room_to_write(const Reading& r, const LineReader& lines, const char* line, size_t length) {
  // At the text's end the byte that follows it in the buffer is room too; while the
  // text is still coming, that byte is the reading's.
  bool at_end = r.all_come && lines.position() == r.input.text + r.input.length;
  const char* limit = at_end ? lines.position() + 1 : lines.position();
  return r.write < line && r.write + length + 2 <= limit;
}

// Makes sure that the line at `*line` can be written (room_to_write); when it cannot,
// widens the room before the unread text, once the input has all come. `lines` and
// `*line` follow the text.
bool keep_writing_behind(Reading& r, LineReader& lines, const char** line, size_t length) {
  if (room_to_write(r, lines, *line, length)) return true;
  if (!r.all_come) {
    if (!finish_reading(r, lines, line)) return false;
    if (room_to_write(r, lines, *line, length)) return true;
  }
  char* old_buffer = r.input.buffer;
  const char* old_line = *line;
  if (!widen_room(&r.input, old_line)) return false;
  ptrdiff_t buffer_moved = distance(old_buffer, r.input.buffer);
  lines.moved(distance(old_line, r.input.text) - buffer_moved);
  *line = r.input.text;
  follow_text(r, lines, buffer_moved);
  return true;
}

// Groups the lines of the text that has come whole, or all of them once it has all come;
// false when memory ran out or the reading failed. Empty lines are dropped.
bool take_lines(Reading& r, LineReader& lines) {
  const char* line;
  size_t length;
  while (r.all_come ? lines.next(&line, &length) : lines.next_whole(&line, &length)) {
    r.line++;
    if (length == 0) continue;
    if (!keep_writing_behind(r, lines, &line, length) || !take_line(r, line, length)) return false;
  }
  return true;
}

// Groups the whole input as it comes; false when memory ran out or the reading failed.
bool group_lines(Reading& r) {
  LineReader lines(r.input.text, 0);
  bool ended = false;
  while (!ended && !r.all_come) {
    lines.extend_to(r.reading.wait_beyond(lines.end(), &ended));
    if (!take_lines(r, lines)) return false;
  }
  if (!r.all_come && !finish_reading(r, lines, nullptr)) return false;
  return take_lines(r, lines) && close_entry(r);
}

ExitStatus report_failure(const RunSettings& s, const InputFiles& files, InputResult result) {
  return report_unread_input(input_name(s, files), result);
}

ExitStatus open_input(const RunSettings& s, const InputFiles& files, InputFile* source,
                      FILE** stream) {
  if (s.processing_stdin) {
    set_stdin_raw_unless_console();
    *stream = stdin;
    return kGoOn;
  }
  const char* input_file = files.input_file;
  InputOpened opened = open_input_file(input_file, source, stream);
  if (opened == InputOpened::kNotFound) return report_unopened_input(input_file, opened);
  if (s.debug) show_trace("Opening file %s\nBackup file  %s\n", input_file, files.backup_file);
  if (s.verbose) show_progress(" * Processing %s ...\n", input_file);
  if (s.debug) show_trace("DEBUG: Reading from file %s\n", input_file);
  if (opened != InputOpened::kOpened) return report_unopened_input(input_file, opened);
  return kGoOn;
}

// A UTF-8 byte order mark belongs to the file, not to its first line: it is taken off
// the text, and the licence notes it for the writers.
void skip_byte_order_mark(WholeInput* input, LicenceFile* licence) {
  if (input->length < 3 || memcmp(input->text, "\xEF\xBB\xBF", 3) != 0) return;
  licence->byte_order_mark = true;
  input->text += 3;
  input->length -= 3;
}

// The list of keys and the debug trace are printed as the lines are grouped: nothing may
// show of an input that turns out not to be text, so those wait for the whole input.
bool may_group_while_reading(const RunSettings& s) {
  return !s.list_modules && !s.debug;
}

// The grouping has failed: the result of the reading stands before running out of memory,
// as it would if the input were read before being grouped. The licence is left empty.
InputResult fail_grouping(Reading& r) {
  if (r.result == InputResult::kRead && !r.all_come) r.result = r.reading.finish();
  if (r.result == InputResult::kRead) r.result = InputResult::kOutOfMemory;
  r.licence->text = r.input.buffer;
  forget_licence(r.licence);
  return r.result;
}

// Reads the whole input and groups it into `licence`, which takes over its buffer.
InputResult read_and_group(const RunSettings& s, const InputFiles& files, FILE* stream,
                           LicenceFile* licence) {
  prepare_heap_for(stream);
  Reading reading{s, files, licence, {}, {}};
  InputResult result = reading.reading.start(stream, &reading.input, may_group_while_reading(s));
  if (result != InputResult::kRead) return result;
  licence->text = reading.input.buffer;
  reading.write = reading.input.buffer;
  skip_byte_order_mark(&reading.input, licence);
  return group_lines(reading) ? InputResult::kRead : fail_grouping(reading);
}

}  // namespace

ExitStatus report_unopened_input(const char* name, InputOpened opened) {
  switch (opened) {
    case InputOpened::kNotFound:
      return input_not_found(name);
    case InputOpened::kForeignLink:
      show_error("Input file %s is reached through a link owned by another user\n", name);
      return kInputUnreadable;
    case InputOpened::kNotOpened:
    case InputOpened::kOpened:
      break;
  }
  show_error("Failed to open input file %s\n", name);
  return kInputUnreadable;
}

ExitStatus read_licence(const RunSettings& s, const InputFiles& files, LicenceFile* licence,
                        InputFile* source) {
  FILE* stream = nullptr;
  ExitStatus status = open_input(s, files, source, &stream);
  if (status != kGoOn) return status;
  // Taken while the stream is open: the trace names it again after it is closed.
  int handle = stream_number(stream);
  if (s.debug) show_trace("DEBUG: Reading from handle %i\n", handle);

  InputResult result = read_and_group(s, files, stream, licence);
  if (s.debug && result == InputResult::kRead) show_trace("Closing file or stream\n");
  if (!s.processing_stdin) fclose(stream);
  if (result != InputResult::kRead) return report_failure(s, files, result);

  if (s.debug) {
    show_trace("DEBUG: END reading from handle %i\n", handle);
    show_trace("Sorting %li line(s)\n", static_cast<long>(licence->entry_count));
  }
  return kGoOn;
}

ExitStatus report_unread_input(const char* name, InputResult result) {
  if (result == InputResult::kNulByte) {
    show_error("Input file %s is not a text file\n", name);
  } else if (result == InputResult::kUtf16) {
    show_error("Input file %s is UTF-16 text; save it as UTF-8 or ANSI\n", name);
  } else if (result == InputResult::kReadError) {
    show_error("Failed to read input file %s\n", name);
  } else {
    show_error("Out of memory while reading input file %s\n", name);
  }
  return kInputUnreadable;
}
