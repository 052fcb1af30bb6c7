// Moving a file aside before it is replaced.
#pragma once

#include "run/settings.h"

// Deletes an old backup_file and renames `target` (the file about to be replaced) to
// it. Returns kGoOn, or the exit code after printing why: 5 when the old backup stays
// (or would be the input file itself), 6 when `target` could not be moved.
int back_up(const RunSettings& settings, const char* target);
