// Keeping the file about to be replaced as the backup.
#pragma once

#include "run/exit_status.h"
#include "run/folder.h"
#include "run/input_file.h"
#include "run/settings.h"

// A file that a file mode is about to replace, in the input's folder, as it was looked at.
struct Target {
  const char* name;   // its name in the folder
  const char* shown;  // its full path, for messages
  FileStamp stamp;
};

// Deletes an old backup_file and gives `target` (the input, or its text file) the backup's
// name as a second name, so that `target` keeps its own; where the file system has no
// hard links the backup is a copy, written under a temporary name and then renamed. The
// backup is the file `target.stamp` describes. Returns kGoOn, or the exit code after
// printing why: kBackupStays when the old backup stays (or deleting it would delete the
// input file), kBackupFailed when no backup could be made, kOutputFailed when `target`
// changed since it was stamped.
ExitStatus back_up(const RunSettings& settings, const InputFile& input, const Target& target);
