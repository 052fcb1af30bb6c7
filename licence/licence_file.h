// The licence text after reading: the header lines and the entries, ready to be ordered.
// Both stay where the reading stage wrote them, in the input's own buffer, which the
// licence then holds; the module keys lie in blocks of their own. The writers read the lists
// directly. The text only: where the file was found belongs to the run of that input
// (files/input_file.h).
#pragma once

#include <cstddef>
#include <cstdint>

struct LicenceFile {
  // The non-empty lines before the first LICENSE line, side by side in `text`, each
  // followed by a line feed: `header_length` bytes from `header`.
  char* header = nullptr;
  size_t header_length = 0;
  int header_count = 0;
  // A LICENSE line and its continuation lines, each followed by a line feed; they sort
  // as if each were followed by a TAB. They lie in `text` right after the header, side by
  // side in the order they were read, each ended by a NUL; this list points at their
  // LICENSE lines. The comment lines that describe an entry lie just before its LICENSE
  // line, after the NUL of the entry before it (comments_above): they move with it and
  // take no part in its order.
  char** entries = nullptr;
  int entry_count = 0;
  size_t entry_capacity = 0;
  // For a check: the input line (counting from 1, empty lines included) of the first
  // entry that sorts before the entry ahead of it, 0 while the entries are in order, and
  // the line of that entry ahead; the line of the last entry so far.
  int64_t first_unsorted_line = 0;
  int64_t unsorted_line_ahead = 0;
  int64_t last_entry_line = 0;
  // The comment lines after the last entry, which close the file: `closing_length` bytes
  // from `closing`, each line followed by a line feed.
  char* closing = nullptr;
  size_t closing_length = 0;
  // The comment lines that go with the entries or close the file, for counting the lines
  // written.
  int64_t comment_count = 0;
  // Module keys, for a module list file: taken from the LICENSE lines once the licence is
  // written (take_module_keys), into the entries' room.
  char** modules = nullptr;
  int module_count = 0;
  size_t module_capacity = 0;
  size_t module_bytes = 0;    // the length of every key, added up
  int32_t licence_count = 0;  // LICENSE lines read
  // The input began with a UTF-8 byte order mark, which belongs to the file, not to its
  // first line: it is no part of the text, and every text written from it begins with it.
  bool byte_order_mark = false;
  char* text = nullptr;   // the large block that holds the header and the entries
  size_t text_size = 0;   // its size, as its free is told (io/heap_hint.h)
  size_t input_size = 0;  // the bytes read
};

// Every routine that takes memory returns false when there was none; the licence then
// holds what it held before, and is fit only for forget_licence.

// Takes the `length` bytes at `line`, which lie in `text` right after the header so far
// and are followed there by a line feed, as the next header line.
void add_header_line(LicenceFile* licence, char* line, size_t length);

// Appends `entry`, which lies in `text`, to the entries. With `check_order`, notes the
// input line `line` where it starts as the first unsorted one, when it is and none was,
// with the line of the entry ahead of it.
bool add_entry(LicenceFile* licence, char* entry, bool check_order, int64_t line);

// How many blanks and TABs the line at `line` starts with.
inline size_t leading_blanks(const char* line, size_t length) {
  size_t blanks = 0;
  while (blanks < length && (line[blanks] == ' ' || line[blanks] == '\t')) blanks++;
  return blanks;
}

// Whether the line at `line` is a comment: its first byte other than blanks and TABs is
// '#'. (Every line read is asked: it is defined here.)
inline bool is_comment_line(const char* line, size_t length) {
  size_t first = leading_blanks(line, length);
  return first < length && line[first] == '#';
}

// The comment lines above the entry at `entry`, which runs from there to where it starts:
// as many bytes as the result gives, up to `entry`; none for most entries.
size_t comments_above(const LicenceFile& licence, const char* entry);

// `pointer` into a block that has moved `distance` bytes (null stays null). The old pointer
// no longer points into any block, so it moves as a plain number.
inline char* moved(char* pointer, ptrdiff_t distance) {
  if (pointer == nullptr) return nullptr;
  return reinterpret_cast<char*>(reinterpret_cast<uintptr_t>(pointer) + distance);
}

// Follows `text` to where it has moved, `distance` bytes from where it was, with the
// header and the entries in it.
void move_text(LicenceFile* licence, char* text, ptrdiff_t distance);

// The module key of the LICENSE line of `line_length` bytes at `line`: its third word
// (after "LICENSE" and the ISV name), the product name, whole. Words are parted by runs of
// blanks and TABs. A line with no third word has no key: `*length` is 0.
const char* module_key(const char* line, size_t line_length, size_t* length);

// Turns the entries into their module keys, in the order they were read, each ended by a
// NUL, side by side where the entries were: the text of the entries is spent, so this
// comes once the licence is written. The keys take the entries' list (`entries` is null after it;
// `entry_count` still tells how many there were), so a list file costs no memory of its own for
// them.
void take_module_keys(LicenceFile* licence);

// Puts the entries in order: letter case ignored, lines compared as if each were followed
// by a TAB, entries that compare equal in the order they came. The sort's memory stays in
// proportion to the input: keys to sort by when there is room for them beside what the
// licence holds, else the entries sorted as they stand, more slowly.
void sort_licence(LicenceFile* licence);

// Puts the module keys in order: letter case ignored, equal keys in the order they came.
void sort_module_keys(LicenceFile* licence);

// Frees the lists and the text of `licence`, and empties it for the next input.
void forget_licence(LicenceFile* licence);
