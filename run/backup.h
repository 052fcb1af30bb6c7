// Keeping the file about to be replaced as the backup.
#pragma once

#include "run/exit_status.h"
#include "run/settings.h"

// Deletes an old backup_file and gives `target` (the file about to be replaced) the
// backup's name as a second name, so that `target` keeps its own. Returns kGoOn, or the
// exit code after printing why: kBackupStays when the old backup stays (or deleting it
// would delete the input file), kBackupFailed when no backup of `target` could be made.
ExitStatus back_up(const RunSettings& settings, const char* target);
