// The licence text after reading: the header and the entries, ready to be ordered.
#pragma once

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
};

// Frees the lists of `licence` and empties it for the next input.
void forget_licence(LicenceFile* licence);
