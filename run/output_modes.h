// What each output mode does, in one table: the file it writes, the layout it writes it
// in, what it checks and where its messages go. A new mode is a row in output_modes.cpp,
// and a layout in licence/licence_writer.h when it writes text in a new way.
#pragma once

#include "io/block_writer.h"
#include "licence/licence_file.h"
#include "run/settings.h"

// The one output a mode writes for each input, besides a list file.
enum class Writes {
  kNothing,         // a check: the order is told, nothing is written
  kStandardOutput,  // the licence text to standard output
  kInputFile,       // the input file, replaced, after its backup
  kTextFile,        // a text file beside the input, replaced, after its backup
};

// What a mode says once an input is written.
enum class Completion {
  kNone,
  kModules,  // the licences read and the entries written
  kLines,    // the lines written
};

using Layout = void (*)(BlockWriter* out, const LicenceFile& licence);

struct OutputModeRow {
  OutputMode mode;
  const char* doing;  // the banner's word for the run: "Sorting", "Checking"
  Writes writes;
  Layout layout;               // how the text is written; null for a mode that writes none
  const char* replaced_kind;   // the replaced file in messages ("Input", "Text"), or null
  bool writable_by_its_owner;  // the new file may be replaced by the next run, whatever
                               // the licence's own permissions
  bool notes_order;            // the reading notes where the order breaks
  // Standard output carries the licence text or the /LIST keys alone: the messages go
  // to standard error, and with `trace_with_messages` the /DEBUG trace too.
  bool messages_to_standard_error;
  bool trace_with_messages;
  Completion completion;
};

// The row of `mode`.
const OutputModeRow& mode_row(OutputMode mode);

// The row of the run's mode.
inline const OutputModeRow& mode_row(const RunSettings& settings) {
  return mode_row(settings.output_mode);
}
