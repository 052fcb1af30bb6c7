#include "files/folder-posix.h"

#include <errno.h>
#include <stdio.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "files/extended_attributes.h"
#include "files/folder.h"
#include "files/replace_file.h"
#include "interruption/interruption.h"

namespace {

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

// A model's access control list. Static, not on the heap: a file is protected when memory
// has run out.
char model_list[kAccessControlBytes];

// What a new file is to be given.
struct Wanted {
  uid_t owner = 0;
  gid_t group = 0;
  bool owner_kept = true;  // false: the runner's
  bool group_kept = true;
  mode_t bits = 0;
  const char* list = nullptr;  // its access control list, as the system stores it
  size_t list_length = 0;
};

// The protection of the model `status`, its list the first `length` bytes of model_list.
Wanted like_model(const struct stat& status, ssize_t length) {
  Wanted wanted;
  wanted.owner = status.st_uid;
  wanted.group = status.st_gid;
  wanted.bits = status.st_mode & 0777;
  wanted.list = model_list;
  wanted.list_length = static_cast<size_t>(length);
  return wanted;
}

// The permission bits a file gives without its access control list's named entries: its
// owning group only what its own entry and the mask both allow.
mode_t plain_bits(mode_t bits, const char* list, size_t length) {
  if (length == 0) return bits;
  return (bits & 0707) | (owning_group_bits(list, length) & bits & 070);
}

// Narrows what the new file is to be given to what the files of `shared` allow as well.
void narrow_to(const SharedProtection& shared, Wanted* wanted) {
  if (shared.files == 0) return;
  wanted->owner_kept = shared.one_owner && shared.owner == wanted->owner;
  wanted->group_kept = shared.one_group && shared.group == wanted->group;
  const std::string& list = shared.access_control;
  bool same_list = shared.one_access_control && list.size() == wanted->list_length &&
                   memcmp(list.data(), wanted->list, list.size()) == 0;
  // One list, its owner and group the same: every file gives these very bits.
  if (same_list && wanted->owner_kept && wanted->group_kept && wanted->list_length > 0) return;
  wanted->bits = plain_bits(wanted->bits, wanted->list, wanted->list_length) & shared.bits;
  wanted->list_length = 0;
}

// The owner and group where the process may give them (root may give both, an owner the
// groups it belongs to); whether the group is the one wanted.
bool give_owner(int to, const Wanted& wanted) {
  uid_t owner = wanted.owner_kept ? wanted.owner : static_cast<uid_t>(-1);
  if (!wanted.group_kept) {
    if (wanted.owner_kept) fchown(to, owner, static_cast<gid_t>(-1));
    return false;
  }
  return fchown(to, owner, wanted.group) == 0 ||
         fchown(to, static_cast<uid_t>(-1), wanted.group) == 0;
}

// The new file is still its owner's alone (0600), and an entry it took from its folder's
// default list is masked to nothing: it gets its owner and group, then its list, which
// takes such an entry away, and only then the bits, which may open it to others.
bool give_protection(int to, Wanted wanted, bool owner_writes) {
  bool group_kept = give_owner(to, wanted);
  if (!group_kept) {
    // The list's entry for the owning group would name the wrong group.
    if (wanted.list_length > 0) return false;
    wanted.bits = without_wider_group(wanted.bits);
  }
  if (!set_access_control(to, wanted.list, wanted.list_length)) return false;
  return fchmod(to, wanted.bits | (owner_writes ? S_IWUSR : 0)) == 0;
}

// Opens the ordinary file `name` that is to lend its protection: its descriptor, or -1.
int open_model(const Folder& folder, const char* name, const FileStamp* stamp,
               struct stat* status) {
  int fd = openat(folder.descriptor, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  bool model = fstat(fd, status) == 0 && S_ISREG(status->st_mode) &&
               (!stamp || same_file(stamp_of(*status).identity, stamp->identity));
  if (model) return fd;
  close(fd);
  return -1;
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
  folder->descriptor = fd;
  strcpy(name, leaf);
  return true;
}

void close_folder(Folder* folder) {
  if (folder->descriptor >= 0) close(folder->descriptor);
  *folder = Folder{};
}

bool stamp_in(const Folder& folder, const char* name, FileStamp* stamp) {
  struct stat status;
  if (fstatat(folder.descriptor, name, &status, AT_SYMLINK_NOFOLLOW) != 0) return false;
  *stamp = stamp_of(status);
  return true;
}

void delete_in(const Folder& folder, const char* name) {
  unlinkat(folder.descriptor, name, 0);
}

bool may_write_in(const Folder& folder, const char* name) {
  struct stat status;
  if (fstatat(folder.descriptor, name, &status, AT_SYMLINK_NOFOLLOW) != 0) return true;
  if (S_ISLNK(status.st_mode)) return true;
  if (status.st_uid == geteuid()) return (status.st_mode & S_IWUSR) != 0;
  // Root may write anything; a file that nobody may write is still refused.
  if (geteuid() == 0) return (status.st_mode & 0222) != 0;
  return faccessat(folder.descriptor, name, W_OK, AT_EACCESS) == 0;
}

Linked link_in(const Folder& from_folder, const char* from, const Folder& to_folder,
               const char* to) {
  // Without AT_SYMLINK_FOLLOW: a symbolic link gets the second name, not its target.
  if (linkat(from_folder.descriptor, from, to_folder.descriptor, to, 0) == 0) {
    return Linked::kLinked;
  }
  return errno == EEXIST ? Linked::kExists : Linked::kNoLinks;
}

FILE* open_stamped_in(const Folder& folder, const char* name, const FileStamp& stamp) {
  int fd = openat(folder.descriptor, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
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
      openat(folder.descriptor, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  *name_taken = fd < 0 && errno == EEXIST;
  if (fd < 0) return nullptr;
  FILE* file = fdopen(fd, "wb");
  if (!file) {
    close(fd);
    unlinkat(folder.descriptor, name, 0);
    return nullptr;
  }
  delete_on_interruption(folder.descriptor, name);
  return file;
}

bool add_protection_of(const Folder& folder, const char* name, const FileStamp* stamp,
                       SharedProtection* shared) {
  struct stat status;
  int fd = open_model(folder, name, stamp, &status);
  if (fd < 0) return false;
  ssize_t length = read_access_control(fd, model_list);
  close(fd);
  if (length < 0) return false;
  std::string list(model_list, static_cast<size_t>(length));
  uint32_t bits = plain_bits(status.st_mode & 0777, model_list, static_cast<size_t>(length));
  if (shared->files == 0) {
    shared->owner = status.st_uid;
    shared->group = status.st_gid;
    shared->bits = bits;
    shared->access_control = list;
  } else {
    shared->one_owner = shared->one_owner && shared->owner == status.st_uid;
    shared->one_group = shared->one_group && shared->group == status.st_gid;
    shared->one_access_control = shared->one_access_control && shared->access_control == list;
    shared->bits &= bits;
  }
  shared->files++;
  return true;
}

bool protect_like(FILE* file, const Folder& folder, const char* model, const FileStamp* stamp,
                  const Departure& departure) {
  int to = fileno(file);
  if (!model) return set_access_control(to, nullptr, 0) && fchmod(to, 0666 & ~current_umask()) == 0;
  struct stat status;
  int from = open_model(folder, model, stamp, &status);
  if (from < 0) return false;
  ssize_t length = read_access_control(from, model_list);
  bool protectable = length >= 0;
  if (protectable) {
    Wanted wanted = like_model(status, length);
    if (departure.shared) narrow_to(*departure.shared, &wanted);
    protectable =
        copy_other_attributes(from, to) && give_protection(to, wanted, departure.owner_writes);
  }
  close(from);
  return protectable;
}

bool close_on_disk(FILE* file) {
  bool done = fflush(file) == 0 && !ferror(file) && fsync(fileno(file)) == 0;
  return fclose(file) == 0 && done;
}

// The new file has its protection already: a renaming passes nothing on here.
Placed put_in_place(const Replacement& target, const char* from) {
  int fd = target.folder->descriptor;
  const char* to = target.name;
  const Expected& expected = target.expected;
  // Held, so that an interruption deletes the new file before it is renamed, or nothing.
  InterruptionsHeld held;
  if (expected.what == Expected::kStamped && !still_the_same(*target.folder, to, expected.stamp)) {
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
  unlinkat(folder.descriptor, name, 0);
  delete_on_interruption(kNoFolder, nullptr);
}
