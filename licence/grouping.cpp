#include "licence/grouping.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/ascii_case.h"
#include "io/heap_hint.h"
#include "licence/line_reader.h"

namespace {

// The working state of the stage while the input is grouped. The input lies in one
// buffer, and its lines are rewritten in place from the buffer's front: every entry's
// lines each followed by a line feed, then its terminator. The writing stays behind the
// line being read (see widen_room).
struct Reading {
  const GroupingChoices& choices;
  LicenceFile* licence;
  WholeInput input;
  BackgroundReading reading;  // brings the input in while it is grouped
  bool all_come = false;      // the input's text has all come: `input.length` is its length
  InputResult result = InputResult::kRead;  // how the reading ended, when it failed
  char* write = nullptr;                    // where the next byte of text goes
  char* entry = nullptr;                    // the start of the open entry, null while none is open
  int64_t line = 0;                         // the number of the line being read, counting from 1
  int64_t entry_line = 0;                   // the line where the open entry starts
  // The run of comment lines written last, null while the last line was no comment: it
  // describes the LICENSE line that may come next.
  char* comments = nullptr;
  int comment_lines = 0;
  // The run of comments just above the first LICENSE line, at the header's end: it goes
  // with the first entry when the other entries have comments of their own too.
  size_t opening_bytes = 0;
  int opening_lines = 0;
  bool later_entry_commented = false;
  std::vector<MisplacedLine>* misplaced = nullptr;  // header lines among the entries, to warn of
};

// "LICENSE " in any letter case, the blank included, opens an entry. Every line is asked,
// so its eight bytes are compared at once: with its case bit set, a byte is the lower-case
// letter only when it was that letter in either case (the blank's bit stays as it is).
bool is_licence_line(const char* line, size_t length) {
  if (length < 8) return false;
  uint64_t start, lower_case, case_bits;
  memcpy(&start, line, 8);
  memcpy(&lower_case, "license ", 8);
  memcpy(&case_bits, "\x20\x20\x20\x20\x20\x20\x20\x00", 8);
  return (start | case_bits) == lower_case;
}

// Hands the module key of a LICENSE line to whoever asked for the keys as they come.
void take_module_key(const Reading& r, const char* line, size_t line_length) {
  if (r.choices.take_key == nullptr) return;
  size_t length = 0;
  const char* key = module_key(line, line_length, &length);
  r.choices.take_key(key, length, r.choices.key_context);
}

// Ends the open entry, if any, with its terminator and adds it to the entries. Comments
// at its end describe what follows it, so the entry ends before them: they move one
// byte on to make room for the terminator.
bool close_entry(Reading& r) {
  if (r.entry == nullptr) return true;
  char* end = r.write;
  if (r.comments != nullptr) {
    end = r.comments;
    memmove(r.comments + 1, r.comments, r.write - r.comments);
    r.comments++;
    r.licence->comment_count += r.comment_lines;
  }
  *end = '\0';
  r.write++;
  char* entry = r.entry;
  r.entry = nullptr;
  return add_entry(r.licence, entry, r.choices.check_order, r.entry_line);
}

// Opens an entry at the write position for the LICENSE line being read, closing the one
// before it, if any.
bool open_entry(Reading& r) {
  if (r.entry == nullptr) {
    r.opening_bytes = r.comments ? r.write - r.comments : 0;
    r.opening_lines = r.comment_lines;
  } else {
    if (r.comments != nullptr) r.later_entry_commented = true;
    if (!close_entry(r)) return false;
  }
  r.licence->licence_count++;
  r.entry = r.write;
  r.entry_line = r.line;
  return true;
}

// Whether the line from `start` on begins with the word `word` (`word_length` bytes, in
// any letter case), ended by a blank, a TAB or the line's end.
bool begins_with_word(const char* line, size_t start, size_t length, const char* word,
                      size_t word_length) {
  if (length - start < word_length || !equal_nocase(line + start, word, word_length)) return false;
  size_t end = start + word_length;
  return end == length || line[end] == ' ' || line[end] == '\t';
}

// The length of the word at `start` when it is one that the licence server reads only
// before the first LICENSE line (HOST, SERVER, ISV or DAEMON, in any letter case), else 0.
// Every line of every entry is asked, so most are turned away by their first letter.
size_t header_word_at(const char* line, size_t start, size_t length) {
  switch (fold_letter(line[start])) {
    case 'h':
      return begins_with_word(line, start, length, "HOST", 4) ? 4 : 0;
    case 'i':
      return begins_with_word(line, start, length, "ISV", 3) ? 3 : 0;
    case 's':
      return begins_with_word(line, start, length, "SERVER", 6) ? 6 : 0;
    case 'd':
      return begins_with_word(line, start, length, "DAEMON", 6) ? 6 : 0;
    default:
      return 0;
  }
}

// A line among the entries whose first word is a header word is noted, for a warning once
// the input is read; `start` is where that word begins.
bool note_if_misplaced(Reading& r, const char* line, size_t start, size_t length) {
  if (start == length) return true;
  size_t word_length = header_word_at(line, start, length);
  if (word_length == 0) return true;
  try {
    r.misplaced->push_back({r.line, std::string(line + start, word_length)});
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Keeps track of the run of comment lines that the line just written at `copy` begins,
// goes on (`comment`) or ends.
void follow_comments(Reading& r, char* copy, bool comment) {
  if (!comment) {
    r.comments = nullptr;
    r.comment_lines = 0;
    return;
  }
  if (r.comments == nullptr) r.comments = copy;
  r.comment_lines++;
}

// A LICENSE line opens an entry and every line after it joins that entry, but for the
// comments just above the next LICENSE line, which join that one; the lines before the
// first one are the header. The line is copied to the write position, which lies before
// it, with room for a terminator first.
bool take_line(Reading& r, const char* line, size_t length) {
  // Looked at where it lies, before it is copied: the copy is still on its way to memory.
  bool comment = false;
  if (is_licence_line(line, length)) {
    take_module_key(r, line, length);
    if (!open_entry(r)) return false;
  } else {
    size_t blanks = leading_blanks(line, length);
    comment = is_comment_line(line + blanks, length - blanks);
    if (r.entry != nullptr && !comment && !note_if_misplaced(r, line, blanks, length)) return false;
  }
  char* copy = static_cast<char*>(memmove(r.write, line, length));
  copy[length] = '\n';
  r.write = copy + length + 1;
  if (r.entry == nullptr) add_header_line(r.licence, copy, length);
  follow_comments(r, copy, comment);
  return true;
}

// Once every line is grouped: the comments after the last entry close the file, and
// those above the first LICENSE line go with the first entry when the others have
// comments of their own, and otherwise stay in the header as a comment on the file.
bool close_last_entry(Reading& r) {
  bool entry_open = r.entry != nullptr;
  if (!close_entry(r)) return false;
  LicenceFile* licence = r.licence;
  if (entry_open && r.comments != nullptr) {
    licence->closing = r.comments;
    licence->closing_length = r.write - r.comments;
  }
  if (r.later_entry_commented && r.opening_lines > 0) {
    licence->header_length -= r.opening_bytes;
    licence->header_count -= r.opening_lines;
    licence->comment_count += r.opening_lines;
  }
  return true;
}

// The distance from `from` to `to`, taken as plain numbers, since a block that has moved
// leaves pointers into no block behind.
ptrdiff_t distance(const void* from, const void* to) {
  return reinterpret_cast<uintptr_t>(to) - reinterpret_cast<uintptr_t>(from);
}

// Where the text the grouping has moved by `by` bytes: the lines, the licence's lists and
// the place being written.
void follow_text(Reading& r, LineReader& lines, ptrdiff_t by) {
  if (by == 0) return;
  lines.moved(by);
  r.write = moved(r.write, by);
  r.entry = moved(r.entry, by);
  r.comments = moved(r.comments, by);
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

// The room the grouping may still need from `unread` on, the text all come: a byte for
// each entry's terminator, for the last line's line feed, and a little more, so that the
// room is widened once at most. Growing it by a share of the buffer instead would take
// far more memory than a file of long entries needs.
size_t room_for_the_rest(const WholeInput& input, const char* unread) {
  LineReader rest(unread, input.text + input.length - unread);
  const char* line;
  size_t length;
  size_t entries = 0;
  while (rest.next(&line, &length)) entries += is_licence_line(line, length);
  return entries + 4096;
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
  if (!widen_room(&r.input, old_line, room_for_the_rest(r.input, old_line))) return false;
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
  return take_lines(r, lines) && close_last_entry(r);
}

// A UTF-8 byte order mark belongs to the file, not to its first line: it is taken off
// the text, and the licence notes it for the writers.
void skip_byte_order_mark(WholeInput* input, LicenceFile* licence) {
  if (input->length < 3 || memcmp(input->text, "\xEF\xBB\xBF", 3) != 0) return;
  licence->byte_order_mark = true;
  input->text += 3;
  input->length -= 3;
}

// The grouping has failed: the result of the reading stands before running out of memory,
// as it would if the input were read before being grouped. The licence is left empty.
InputResult fail_grouping(Reading& r) {
  if (r.result == InputResult::kRead && !r.all_come) r.result = r.reading.finish();
  if (r.result == InputResult::kRead) r.result = InputResult::kOutOfMemory;
  r.licence->text = r.input.buffer;
  r.licence->text_size = buffer_size(r.input);
  forget_licence(r.licence);
  return r.result;
}

}  // namespace

InputResult read_and_group(FILE* stream, const GroupingChoices& choices, LicenceFile* licence,
                           std::vector<MisplacedLine>* misplaced) {
  prepare_heap_for(stream);
  Reading reading{choices, licence, {}, {}};
  reading.misplaced = misplaced;
  InputResult result = reading.reading.start(stream, &reading.input, choices.group_while_reading);
  if (result != InputResult::kRead) return result;
  licence->text = reading.input.buffer;
  reading.write = reading.input.buffer;
  skip_byte_order_mark(&reading.input, licence);
  if (!group_lines(reading)) return fail_grouping(reading);
  licence->text_size = buffer_size(reading.input);
  return InputResult::kRead;
}
