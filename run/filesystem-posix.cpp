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

void rename_file(const char* from, const char* to) {
  rename(from, to);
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
