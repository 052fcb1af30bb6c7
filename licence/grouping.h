// Reading one input whole and grouping its lines into a LicenceFile: the header, then
// the entries, each with the comments above it, then the comments that close the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "io/whole_input.h"
#include "licence/licence_file.h"

// A line among the entries that the licence server takes for a header line: its number
// in the input and its first word, as written.
struct MisplacedLine {
  int64_t line;
  std::string word;
};

// What the run wants of the grouping besides the licence itself.
struct GroupingChoices {
  // Note the first entry that sorts before the one ahead of it (a check).
  bool check_order = false;
  // Group the lines while the rest of the input is still coming. Whatever shows of the
  // input as it is read (the keys) waits for all of it instead: nothing may show of an
  // input that turns out not to be text.
  bool group_while_reading = true;
  // Given the module key of each LICENSE line as it is read, when not null: `length`
  // bytes at `key`, none for a line without one.
  void (*take_key)(const char* key, size_t length, void* context) = nullptr;
  void* key_context = nullptr;
};

// Reads `stream` whole and groups it into `licence`, which takes over the input's buffer;
// the header lines found among the entries go to `misplaced`. kRead, or how the reading
// failed; the licence is then empty.
InputResult read_and_group(FILE* stream, const GroupingChoices& choices, LicenceFile* licence,
                           std::vector<MisplacedLine>* misplaced);
