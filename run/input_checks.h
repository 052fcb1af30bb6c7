// The checks that keep a run's inputs apart, made before the first file is touched.
#pragma once

#include "run/exit_status.h"
#include "run/settings.h"

// Derives every input's paths and makes sure that no input is a file that another
// input's run replaces (the input itself, its backup or its text file), and that no list
// file lands on an input, backup or text file of any input. Returns kGoOn, or the exit
// code after printing why.
ExitStatus check_every_input(const RunSettings& settings);
