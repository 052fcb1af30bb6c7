#include "files/folder-posix.h"

#include <errno.h>
#include <stdio.h>
#include <unistd.h>

#include <cstring>

#include "files/extended_attributes.h"
#include "files/folder.h"
#include "interruption/interruption.h"

namespace {

int handle_of(const Folder& folder) {
  return static_cast<int>(folder.handle);
}

mode_t current_umask() {
  mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// Where the group can't be kept, the file's group is the one of the user running the
// program: those in it get no more than the model gives everyone.
mode_t without_wider_group(mode_t mode) {
  mode_t others_as_group = (mode & 07) << 3;
  return (mode & ~static_cast<mode_t>(070)) | (mode & others_as_group);
}

// Owner and group where the process may give them (root may give both, an owner the
// groups it belongs to), then the bits, then the extended attributes with the access
// control list, which sets the group's bits again to its mask.
bool take_protection(int from, int to, const struct stat& model) {
  bool group_kept = fchown(to, model.st_uid, model.st_gid) == 0 ||
                    fchown(to, static_cast<uid_t>(-1), model.st_gid) == 0;
  mode_t mode = model.st_mode & 0777;
  if (!group_kept) mode = without_wider_group(mode);
  if (fchmod(to, mode) != 0) return false;
  bool has_acl = false;
  if (!copy_extended_attributes(from, to, &has_acl)) return false;
  // The list's entry for the owning group would name the wrong group.
  return group_kept || !has_acl;
}

void sync_folder(int folder) {
  int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// Renames `from` to `to` only when nothing is at `to`; kChanged when something is.
Placed rename_to_new(int folder, const char* from, const char* to) {
#ifdef RENAME_NOREPLACE
  if (renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0) return Placed::kPlaced;
  if (errno == EEXIST) return Placed::kChanged;
  if (errno != EINVAL && errno != ENOSYS) return Placed::kFailed;
#endif
  struct stat status;
  if (fstatat(folder, to, &status, AT_SYMLINK_NOFOLLOW) == 0) return Placed::kChanged;
  return renameat(folder, from, folder, to) == 0 ? Placed::kPlaced : Placed::kFailed;
}

}  // namespace

FileStamp stamp_of(const struct stat& status) {
  FileStamp stamp;
  stamp.identity = identity_of(status);
  stamp.size = static_cast<uint64_t>(status.st_size);
  stamp.written = static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
  stamp.is_link = S_ISLNK(status.st_mode);
  return stamp;
}

bool open_folder_of(const char* path, Folder* folder, char* name) {
  *folder = Folder{};
  const char* slash = strrchr(path, '/');
  const char* leaf = slash ? slash + 1 : path;
  if (!*leaf || strcmp(leaf, ".") == 0 || strcmp(leaf, "..") == 0 || strlen(leaf) > kPathLength) {
    return false;
  }
  char folder_path[4096] = ".";
  if (slash) {
    size_t length = slash == path ? 1 : slash - path;
    if (length >= sizeof folder_path) return false;
    memcpy(folder_path, path, length);
    folder_path[length] = '\0';
  }
  // The folder's own path is followed as the system follows it: it is the user's choice.
  int fd = open(folder_path, kLookUp | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  folder->handle = fd;
  strcpy(name, leaf);
  return true;
}

void close_folder(Folder* folder) {
  if (folder->handle >= 0) close(handle_of(*folder));
  *folder = Folder{};
}

bool stamp_in(const Folder& folder, const char* name, FileStamp* stamp) {
  struct stat status;
  if (fstatat(handle_of(folder), name, &status, AT_SYMLINK_NOFOLLOW) != 0) return false;
  *stamp = stamp_of(status);
  return true;
}

void delete_in(const Folder& folder, const char* name) {
  unlinkat(handle_of(folder), name, 0);
}

bool may_write_in(const Folder& folder, const char* name) {
  struct stat status;
  if (fstatat(handle_of(folder), name, &status, AT_SYMLINK_NOFOLLOW) != 0) return true;
  if (S_ISLNK(status.st_mode)) return true;
  if (status.st_uid == geteuid()) return (status.st_mode & S_IWUSR) != 0;
  // Root may write anything; a file that nobody may write is still refused.
  if (geteuid() == 0) return (status.st_mode & 0222) != 0;
  return faccessat(handle_of(folder), name, W_OK, AT_EACCESS) == 0;
}

Linked link_in(const Folder& from_folder, const char* from, const Folder& to_folder,
               const char* to) {
  // Without AT_SYMLINK_FOLLOW: a symbolic link gets the second name, not its target.
  if (linkat(handle_of(from_folder), from, handle_of(to_folder), to, 0) == 0) {
    return Linked::kLinked;
  }
  return errno == EEXIST ? Linked::kExists : Linked::kNoLinks;
}

FILE* open_stamped_in(const Folder& folder, const char* name, const FileStamp& stamp) {
  int fd = openat(handle_of(folder), name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat status;
  FILE* file = nullptr;
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && same_stamp(stamp_of(status), stamp)) {
    file = fdopen(fd, "rb");
  }
  if (!file) close(fd);
  return file;
}

FILE* create_new_in(const Folder& folder, const char* name, bool* name_taken) {
  // Held, so that no interruption comes between the file's making and its registration.
  InterruptionsHeld held;
  int fd =
      openat(handle_of(folder), name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  *name_taken = fd < 0 && errno == EEXIST;
  if (fd < 0) return nullptr;
  FILE* file = fdopen(fd, "wb");
  if (!file) {
    close(fd);
    unlinkat(handle_of(folder), name, 0);
    return nullptr;
  }
  delete_on_interruption(folder.handle, name);
  return file;
}

bool protect_like(FILE* file, const Folder& folder, const char* model, const FileStamp* stamp) {
  int to = fileno(file);
  if (!model) return fchmod(to, 0666 & ~current_umask()) == 0;
  int from = openat(handle_of(folder), model, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (from < 0) return false;
  struct stat status;
  bool protectable = fstat(from, &status) == 0 && S_ISREG(status.st_mode) &&
                     (!stamp || same_file(stamp_of(status).identity, stamp->identity));
  protectable = protectable && take_protection(from, to, status);
  close(from);
  return protectable;
}

bool close_on_disk(FILE* file) {
  bool done = fflush(file) == 0 && !ferror(file) && fsync(fileno(file)) == 0;
  return fclose(file) == 0 && done;
}

// The new file has its protection already: a renaming passes nothing on here.
Placed put_in_place(const Folder& folder, const char* from, const char* to,
                    const Expected& expected, bool) {
  int fd = handle_of(folder);
  // Held, so that an interruption deletes the new file before it is renamed, or nothing.
  InterruptionsHeld held;
  FileStamp now;
  bool there = stamp_in(folder, to, &now);
  if (expected.what == Expected::kStamped && !(there && same_stamp(now, expected.stamp))) {
    return Placed::kChanged;
  }
  Placed placed = expected.what == Expected::kNothing ? rename_to_new(fd, from, to)
                  : renameat(fd, from, fd, to) == 0   ? Placed::kPlaced
                                                      : Placed::kFailed;
  if (placed != Placed::kPlaced) return placed;
  delete_on_interruption(kNoFolder, nullptr);
  sync_folder(fd);
  return Placed::kPlaced;
}

void drop_new_file(const Folder& folder, const char* name) {
  InterruptionsHeld held;
  unlinkat(handle_of(folder), name, 0);
  delete_on_interruption(kNoFolder, nullptr);
}
