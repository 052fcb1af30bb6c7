#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "run/filesystem.h"

bool path_exists(const char* path) {
  struct stat status;
  return lstat(path, &status) == 0;
}

// unlink, not remove: remove() would also delete an empty folder.
void delete_file(const char* path) {
  unlink(path);
}

// Standard output has no text mode here: its bytes pass unchanged either way.
void set_stdout_raw(bool) {
  fflush(stdout);
}

// Standard input has no text mode here, and a terminal ends typed input at Ctrl+D itself.
void set_stdin_raw_unless_console() {}

bool is_regular_file(const char* path) {
  struct stat status;
  return stat(path, &status) == 0 && S_ISREG(status.st_mode);
}

bool file_identity(const char* path, FileIdentity* identity) {
  struct stat status;
  if (lstat(path, &status) != 0) return false;
  *identity = {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino),
               static_cast<uint32_t>(status.st_nlink)};
  return true;
}
