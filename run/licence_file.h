// The licence text after reading: the header lines and the entries, ready to be ordered.
// Reading builds it through the routines below, which keep every line as it came; the
// writers read the lists directly. This is the one place where the run keeps licence
// text, in the string lists of incw/string_list.h.
#pragma once

#include <cstddef>
#include <cstdint>

// Each list is an array of owned strings with its count (see incw/string_list.h).
struct LicenceFile {
  char** header_lines = nullptr;  // non-empty lines before the first LICENSE line
  int header_count = 0;
  // A LICENSE line and its continuation lines, each followed by a line feed; they sort
  // as if each were followed by a TAB.
  char** entries = nullptr;
  int entry_count = 0;
  char** modules = nullptr;  // module keys, collected only for a module list file
  int module_count = 0;
  int32_t licence_count = 0;  // LICENSE lines read

  // The entry being read, its lines each followed by a line feed; the buffer stays for
  // the next entry once this one is closed.
  char* open_text = nullptr;
  size_t open_length = 0;
  size_t open_capacity = 0;
  bool entry_is_open = false;
};

// Every routine that takes memory returns false when there was none; the licence then
// holds what it held before, or a line more whose text is missing (a null slot), and is
// fit only for forget_licence.

// Appends a copy of `line` to the header.
bool add_header_line(LicenceFile* licence, const char* line);

// Closes the open entry, if any, and opens a new one with the LICENSE line `line` of
// `length` bytes; counts it in licence_count.
bool open_entry(LicenceFile* licence, const char* line, size_t length);

// Adds the line `line` of `length` bytes to the open entry.
bool extend_entry(LicenceFile* licence, const char* line, size_t length);

// Stores the open entry, if any, in the entries; true when there is none.
bool close_entry(LicenceFile* licence);

// Appends a copy of the module key `key`.
bool add_module_key(LicenceFile* licence, const char* key);

// Puts the entries in order: letter case ignored, lines compared as if each were followed
// by a TAB, entries that compare equal in the order they came.
void sort_licence(LicenceFile* licence);

// Puts the module keys in order: letter case ignored, equal keys in the order they came.
void sort_module_keys(LicenceFile* licence);

// Frees the lists of `licence` and empties it for the next input.
void forget_licence(LicenceFile* licence);
