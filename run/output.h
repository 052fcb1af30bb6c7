// The third stage of the run: ordering the entries and writing the outputs.
#pragma once

#include "run/exit_status.h"
#include "run/licence_file.h"
#include "run/settings.h"

// Sorts the entries (unless /NOSORT), writes the module list file, then the output in
// its mode: standard output, the single-line text file, or the rewritten input file,
// each file after its backup. Returns the exit code: kSuccess, or kOutputFailed,
// kBackupStays or kBackupFailed after printing why. A check (/CHECK) writes nothing and
// returns kSuccess, or kNotInOrder after naming the line where the order breaks.
ExitStatus write_output(const RunSettings& settings, LicenceFile* licence);
