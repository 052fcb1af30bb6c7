#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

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

namespace {

bool write_all(int fd, const char* data, ssize_t length) {
  while (length > 0) {
    ssize_t wrote = write(fd, data, length);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    data += wrote;
    length -= wrote;
  }
  return true;
}

bool copy_bytes(int from, int to) {
  char block[1 << 16];
  for (;;) {
    ssize_t got = read(from, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return got == 0;
    if (!write_all(to, block, got)) return false;
  }
}

// Takes the owner and group of `status` where the process may, else the group alone.
void take_owner(int fd, const struct stat& status) {
  if (fchown(fd, status.st_uid, status.st_gid) != 0) {
    if (fchown(fd, -1, status.st_gid) != 0) return;
  }
}

// The backup as a copy, for file systems without hard links.
bool copy_file(const char* from, const char* to) {
  int in = open(from, O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat status;
  int out = fstat(in, &status) == 0
                ? open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, status.st_mode & 0777)
                : -1;
  bool copied = out >= 0 && copy_bytes(in, out) && fchmod(out, status.st_mode & 0777) == 0;
  if (out >= 0) {
    take_owner(out, status);
    if (close(out) != 0) copied = false;
    if (!copied) unlink(to);
  }
  close(in);
  return copied;
}

}  // namespace

// linkat without AT_SYMLINK_FOLLOW: a symbolic link gets the second name, not its target.
bool add_backup_name(const char* from, const char* to) {
  if (linkat(AT_FDCWD, from, AT_FDCWD, to, 0) == 0) return true;
  if (errno == EEXIST) return false;
  return copy_file(from, to);
}

FILE* create_new_file(const char* path, const char* like, bool* name_taken) {
  struct stat status;
  bool has_model = stat(like, &status) == 0;
  // Only the owner may open it until it has the model's bits: a reader let in now
  // would keep reading whatever is written later.
  mode_t umask_before = has_model ? umask(077) : 0;
  errno = 0;
  FILE* file = fopen(path, "wbxe");  // x: O_EXCL, so no file or link at `path` is reused
  *name_taken = !file && errno == EEXIST;
  if (has_model) umask(umask_before);
  if (file && has_model) {
    take_owner(fileno(file), status);
    fchmod(fileno(file), status.st_mode & 0777);
  }
  return file;
}

bool close_on_disk(FILE* file) {
  bool done = fflush(file) == 0 && !ferror(file) && fsync(fileno(file)) == 0;
  return fclose(file) == 0 && done;
}

// The folder is synced too: the renaming is an entry in it. (No heap here: this may
// run when memory has run out.)
bool replace_with(const char* from, const char* to) {
  if (rename(from, to) != 0) return false;
  char folder[4096] = ".";
  const char* slash = strrchr(to, '/');
  if (slash && static_cast<size_t>(slash - to) < sizeof folder) {
    size_t length = slash == to ? 1 : slash - to;
    memcpy(folder, to, length);
    folder[length] = '\0';
  }
  int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    fsync(fd);
    close(fd);
  }
  return true;
}

namespace {

char interrupted_path[4096];
const int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Only async-signal-safe calls here.
void delete_and_end(int signal_number) {
  if (interrupted_path[0]) unlink(interrupted_path);
  signal(signal_number, SIG_DFL);
  raise(signal_number);
}

}  // namespace

void delete_when_interrupted(const char* path) {
  if (!path) {
    interrupted_path[0] = '\0';
    return;
  }
  if (strlen(path) >= sizeof interrupted_path) return;
  strcpy(interrupted_path, path);
  for (int signal_number : kEndingSignals) {
    struct sigaction action = {};
    sigaction(signal_number, nullptr, &action);
    // A signal ignored by whoever started the run stays ignored.
    if (action.sa_handler == SIG_IGN) continue;
    action.sa_handler = delete_and_end;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(signal_number, &action, nullptr);
  }
}

FILE* open_for_append(const char* path) {
  int fd = open(path, O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return nullptr;
  FILE* file = fdopen(fd, "ab+");
  if (!file) close(fd);
  return file;
}
