// The second stage of the run: reading the input and grouping it into a LicenceFile.
#pragma once

#include "run/licence_file.h"
#include "run/exit_status.h"
#include "run/settings.h"

// Opens the input file (or takes standard input), reads every line, groups the header
// lines and the licence entries, prints or collects the module keys, and closes the
// input. Returns kGoOn with `licence` filled, or the exit code (kInputNotFound or
// kInputUnreadable) after printing why; nothing has been written then.
ExitStatus read_licence(const RunSettings& settings, LicenceFile* licence);
