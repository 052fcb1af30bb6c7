#include "run/output_modes.h"

#include "licence/licence_writer.h"

namespace {

// In the order of OutputMode.
const OutputModeRow kModes[] = {
    {OutputMode::kStream, "Sorting", Writes::kStandardOutput, write_structured, nullptr, false,
     false, true, false, Completion::kModules},
    {OutputMode::kSingleLine, "Sorting", Writes::kTextFile, write_single_line, "Text", true, false,
     false, false, Completion::kLines},
    {OutputMode::kRewrite, "Sorting", Writes::kInputFile, write_structured, "Input", false, false,
     false, false, Completion::kModules},
    {OutputMode::kCheck, "Checking", Writes::kNothing, nullptr, nullptr, false, true, true, true,
     Completion::kNone},
};

}  // namespace

const OutputModeRow& mode_row(OutputMode mode) {
  for (const OutputModeRow& row : kModes) {
    if (row.mode == mode) return row;
  }
  return kModes[0];
}
