// The third stage of the run: ordering the entries and writing the outputs.
#pragma once

#include "files/input_file.h"
#include "licence/licence_file.h"
#include "run/exit_status.h"
#include "run/input_list.h"
#include "run/list_file.h"
#include "run/settings.h"
#include "run/written_files.h"

// Sorts the entries (unless /NOSORT), writes the output in its mode: standard output, the
// single-line text file, or the rewritten input file, each file after its backup; and
// then, once that output is in place, the module list file (after the `sections` it took
// from the inputs before, when it was named). `source` is the input file as it was read
// (empty for standard input); it follows a rewritten licence to its new file. `outputs`
// holds the text file and the input's own list, reached by the run's checks. Returns the
// exit code: kSuccess, or kOutputFailed, kBackupStays or kBackupFailed after printing why.
// A check (/CHECK) writes nothing and returns kSuccess, or kNotInOrder after naming the
// line where the order breaks.
ExitStatus write_output(const RunSettings& settings, const InputPaths& files,
                        const HeldOutputs* outputs, InputFile* source, LicenceFile* licence,
                        ListSections* sections);
