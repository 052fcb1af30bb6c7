// The whole run: its three stages strung together for each input, as the program's main
// runs them; the tests run them in process through this too.
#pragma once

#include "run/exit_status.h"
#include "run/licence_file.h"

// Reads the command line (argv[0] the program's name; its arguments may be changed in
// place), then reads, orders and writes each input in a run of its own, `licence`
// holding the text of one input at a time; the first input that fails ends the whole
// run. Returns the exit code. `licence` holds the last input's text on return, for the
// caller to forget.
ExitStatus sorting_run(int argc, char** argv, LicenceFile* licence);
