// The whole run: the command line's plan carried out, its stages strung together for
// each input, as the program's main runs them; the tests run them in process through
// this too.
#pragma once

#include "licence/licence_file.h"
#include "run/exit_status.h"

// Reads the command line (argv[0] the program's name) and carries out what it asks for:
// the help, the version, or each input read, ordered and written (or checked) in a run
// of its own, `licence` holding the text of one input at a time; an input that fails
// ends the whole run, one found out of order by a check does not. Returns the exit code.
// `licence` holds the last input's text on return, for the caller to forget.
ExitStatus sorting_run(int argc, const char* const* argv, LicenceFile* licence);
