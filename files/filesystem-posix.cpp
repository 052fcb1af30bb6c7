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

FILE* open_ordinary_file(const char* path) {
  // Not blocking: opening a pipe would wait for a writer.
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat status;
  FILE* file = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) ? fdopen(fd, "rb") : nullptr;
  if (!file) close(fd);
  return file;
}

namespace {

bool identity_of_stream(int fd, FileIdentity* identity) {
  struct stat status;
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return false;
  *identity = identity_of(status);
  return true;
}

}  // namespace

bool standard_input_identity(FileIdentity* identity) {
  return identity_of_stream(STDIN_FILENO, identity);
}

bool standard_output_identity(FileIdentity* identity) {
  return identity_of_stream(STDOUT_FILENO, identity);
}
