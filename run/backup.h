// Keeping the file about to be replaced as the backup.
#pragma once

#include "run/settings.h"

// Deletes an old backup_file and gives `target` (the file about to be replaced) the
// backup's name as a second name, so that `target` keeps its own. Returns kGoOn, or the
// exit code after printing why: 5 when the old backup stays (or deleting it would
// delete the input file), 6 when no backup of `target` could be made.
int back_up(const RunSettings& settings, const char* target);
