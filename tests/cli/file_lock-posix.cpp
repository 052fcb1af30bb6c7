/*
 * Locks or unlocks a path by reading its inode flags, changing the immutable bit alone and writing
 * them back.
 */
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "tests/cli/file_lock.h"

namespace {

// The immutable flag stops renaming, deleting and writing, also for root.
bool set_immutable(const std::string& path, bool immutable) {
  // Read-only, because an immutable file can't be opened for writing and so could never be
  // unlocked.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    // FS_IOC_SETFLAGS replaces the whole set, so the other flags read above are carried over.
    flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  close(fd);
  return done;
}

}  // namespace

bool lock_path(const std::string& path) {
  return set_immutable(path, true);
}
void unlock_path(const std::string& path) {
  set_immutable(path, false);
}
