#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "files/filesystem.h"
#include "files/folder-posix.h"

// Standard output has no text mode here: its bytes pass unchanged either way.
void set_stdout_raw(bool) {
  fflush(stdout);
}

// Standard input has no text mode here, and a terminal ends typed input at Ctrl+D itself.
void set_stdin_raw_unless_console() {}

FileIdentity identity_of(const struct stat& status) {
  return {static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino),
          static_cast<uint32_t>(status.st_nlink)};
}

bool file_identity(const char* path, FileIdentity* identity) {
  struct stat status;
  if (lstat(path, &status) != 0) return false;
  *identity = identity_of(status);
  return true;
}

bool standard_stream_identity(StandardStream which, FileIdentity* identity) {
  int fd = which == StandardStream::kInput    ? STDIN_FILENO
           : which == StandardStream::kOutput ? STDOUT_FILENO
                                              : STDERR_FILENO;
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return false;
  *identity = identity_of(status);
  return true;
}
