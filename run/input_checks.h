// The checks that keep a run's inputs apart and its files whole, made before the first
// file is touched.
#pragma once

#include "run/exit_status.h"
#include "run/input_list.h"
#include "run/settings.h"
#include "run/written_files.h"

// Derives every input's paths and makes sure, before anything is written:
// - that no input is a file that another input's run replaces (the input itself, its
//   backup or its text file), and that no two inputs' runs write the same backup, text
//   or list file, nor /T an input that is its own text file (kSyntaxError);
// - that no list file lands on an input, backup or text file of any input, nor on a file
//   that holds licence text (a line starting "LICENSE ", in any letter case), nor in
//   stream mode on the file that standard input is redirected from or standard output
//   is redirected to (kSyntaxError);
// - that no list or text file is the file that standard output or standard error goes
//   to, however it is named (kSyntaxError);
// - that every input can be found and opened, and that none starts as UTF-16 text
//   (kInputNotFound, kInputUnreadable);
// - that every text and list file can be reached: no link of another user's on the way,
//   nothing but an ordinary file (or nothing) at its name, a folder that takes a new file
//   (kOutputFailed). Each input's text file and own list are then held in `held`, one
//   entry an input (none in a check or in stream mode); the caller lets go of them.
// Returns kSuccess, or the exit code after printing why.
ExitStatus check_every_input(const RunSettings& settings, const std::vector<std::string>& inputs,
                             std::vector<HeldOutputs>* held);
