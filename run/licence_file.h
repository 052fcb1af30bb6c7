// The licence text after reading: the header lines and the entries, ready to be ordered.
// The header lines and module keys are copies in the string lists of incw/string_list.h;
// the entries stay where the reading stage wrote them, in the input's own buffer, which
// the licence then holds. The writers read the lists directly. A licence read from a file
// holds where that file was found, for the output to replace it there.
#pragma once

#include <cstddef>
#include <cstdint>

#include "files/input_file.h"

struct LicenceFile {
  char** header_lines = nullptr;  // non-empty lines before the first LICENSE line
  int header_count = 0;
  // A LICENSE line and its continuation lines, each followed by a line feed; they sort
  // as if each were followed by a TAB. They point into `text`.
  char** entries = nullptr;
  int entry_count = 0;
  size_t entry_capacity = 0;
  // The input line (counting from 1, empty lines included) of each entry's LICENSE line,
  // kept only when asked for: a check names the line where the order breaks.
  int64_t* entry_lines = nullptr;
  // Module keys, collected only for a module list file. They lie side by side in blocks
  // of their own, so that they are kept, sorted and written without a block each.
  char** modules = nullptr;
  int module_count = 0;
  size_t module_capacity = 0;
  char* module_block = nullptr;  // the newest block; each begins with the one before
  char* module_free = nullptr;   // where the next key goes in it
  size_t module_room = 0;        // bytes still free there
  size_t module_bytes = 0;       // the length of every key, added up
  int32_t licence_count = 0;     // LICENSE lines read
  char* text = nullptr;          // the heap block that holds the entries
  InputFile source;              // the file read, in file mode
};

// Every routine that takes memory returns false when there was none; the licence then
// holds what it held before, and is fit only for forget_licence.

// Appends a copy of `line` to the header.
bool add_header_line(LicenceFile* licence, const char* line);

// Appends `entry`, which lies in `text`, to the entries; with `keep_line`, the number of
// the input line where it starts too.
bool add_entry(LicenceFile* licence, char* entry, bool keep_line, int64_t line);

// Follows `text` to where it has moved, `distance` bytes from where it was, with the
// entries in it.
void move_text(LicenceFile* licence, char* text, ptrdiff_t distance);

// Appends a copy of the module key of `length` bytes at `key`, which need not be
// terminated.
bool add_module_key(LicenceFile* licence, const char* key, size_t length);

// Puts the entries in order: letter case ignored, lines compared as if each were followed
// by a TAB, entries that compare equal in the order they came.
void sort_licence(LicenceFile* licence);

// The input line of the first entry that the sort would put before the entry ahead of
// it, with the line of that entry ahead in `*line_ahead`; or 0 when the entries are in
// order. The entries' lines must have been kept.
int64_t first_unsorted_entry_line(const LicenceFile& licence, int64_t* line_ahead);

// Puts the module keys in order: letter case ignored, equal keys in the order they came.
void sort_module_keys(LicenceFile* licence);

// Frees the lists and the text of `licence`, lets go of its source, and empties it for the
// next input.
void forget_licence(LicenceFile* licence);
