#include "run/backup.h"

#include <cstdio>

#include "run/filesystem.h"
#include "run/messages.h"
#include "run/paths.h"

int back_up(const RunSettings& s, const char* target) {
  const char* backup = s.backup_file;
  // An input named like its own backup (x.bak) would be deleted here, leaving no copy.
  bool backup_is_input = same_path(backup, s.input_file);
  if (!backup_is_input && path_exists(backup)) delete_file(backup);
  if (backup_is_input || path_exists(backup)) {
    message("Error: Could not remove backup file %s\n", backup);
    return 5;
  }
  if (path_exists(target)) rename_file(target, backup);
  if (path_exists(target)) {
    message("Error: Could not back-up original input file %s\n", target);
    return 6;
  }
  return kGoOn;
}
