// The second stage of the run: reading the input and grouping it into a LicenceFile.
#pragma once

#include "files/input_file.h"
#include "io/whole_input.h"
#include "licence/licence_file.h"
#include "run/exit_status.h"
#include "run/input_list.h"
#include "run/settings.h"

// Opens the input file of `files` (or takes standard input), reads every line, groups the
// header lines and the licence entries, prints or collects the module keys, and closes
// the stream. Unless /Q, it then warns of what a licence server would read otherwise than
// the file seems to say. Returns kSuccess with `licence` filled and `source` holding where the file
// was found and what it was (empty for standard input; the caller closes it), or the exit code
// (kInputNotFound or kInputUnreadable) after printing why; nothing has been written then.
ExitStatus read_licence(const RunSettings& settings, const InputPaths& files, LicenceFile* licence,
                        InputFile* source);

// The error for an input file at `name` that could not be opened as `opened` says, and
// its exit code: kInputNotFound, or kInputUnreadable.
ExitStatus report_unopened_input(const char* name, InputOpened opened);

// The error for an input (a file's name, or "standard input") whose reading ended as
// `result` says, and its exit code, kInputUnreadable.
ExitStatus report_unread_input(const char* name, InputResult result);
