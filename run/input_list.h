// The inputs of a run: the files that its file parameters name.
#pragma once

#include <string>
#include <vector>

#include "run/exit_status.h"
#include "run/settings.h"

// Puts the files that the file parameters name in their place, kept in `files`, which
// must outlive `settings`' use: the inputs that the run checks and reads. More than
// kMaxFileParams of them refuse the run with kSyntaxError, as more parameters would.
// Returns kGoOn, or the exit code after printing why.
ExitStatus expand_wildcards(RunSettings* settings, std::vector<std::string>* files);
