#include "run/backup.h"

#include <cstdio>

#include "run/filesystem.h"
#include "run/messages.h"
#include "run/paths.h"

namespace {

// Deleting the backup name deletes the input when it is the input's only name: the
// same path, or the same file with no other name. A backup that is a second link of
// the input (as a failed run leaves it) only loses that name.
bool backup_is_input(const RunSettings& s) {
  if (same_path(s.backup_file, s.input_file)) return true;
  FileIdentity backup, input;
  return file_identity(s.backup_file, &backup) && file_identity(s.input_file, &input) &&
         same_file(backup, input) && backup.links <= 1;
}

}  // namespace

ExitStatus back_up(const RunSettings& s, const char* target) {
  const char* backup = s.backup_file;
  bool keep = backup_is_input(s);
  if (!keep && path_exists(backup)) delete_file(backup);
  if (keep || path_exists(backup)) {
    show_error("Could not remove backup file %s\n", backup);
    return kBackupStays;
  }
  if (path_exists(target) && !add_backup_name(target, backup)) {
    show_error("Could not back-up original input file %s\n", target);
    return kBackupFailed;
  }
  return kGoOn;
}
