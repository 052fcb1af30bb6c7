// The input's path is walked one part at a time from the root, each part opened in the
// folder before it without following a link. A link met on the way is looked at, followed
// by its text only when may_follow_link allows it, and what it leads to checked once it is
// open: so the file opened is the one checked, however the path changes meanwhile.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "files/folder-posix.h"
#include "files/input_file.h"
#include "files/links-posix.h"

namespace {

// As the system's own limit, past which a path is taken to loop.
constexpr int kMostLinks = 40;

// A part of a path: one character longer than the system takes, so that a part that is
// too long is cut to one that is still too long, and fails as the whole would.
constexpr size_t kPartSize = NAME_MAX + 2;

// The walk reaches as deep as the links it follows, so what each level holds is small:
// the links' texts lie outside the stack, one for each link followed.
struct Walk {
  int links_left = kMostLinks;
  char (*link_texts)[PATH_MAX] = nullptr;  // kMostLinks of them

  // Room for the text of the next link to be followed: each link followed counts down
  // links_left, so no two links that are followed share one. Past the last, the walk
  // fails as soon as the text is read.
  char* next_link_text() {
    int followed = kMostLinks - links_left;
    return link_texts[followed < 0 ? 0 : followed >= kMostLinks ? kMostLinks - 1 : followed];
  }
};

using Result = InputOpened;

// As the existence test of the path sees it: a missing part, a part that is no folder or
// a folder that can't be searched means nothing is there.
Result failure_of(int error) {
  bool missing = error == ENOENT || error == ENOTDIR || error == EACCES || error == ENAMETOOLONG;
  return missing ? Result::kNotFound : Result::kNotOpened;
}

// Copies the next part of `*rest` into `part` (kPartSize characters) and moves past it;
// false at the end of the path.
bool next_part(const char** rest, char* part) {
  const char* start = *rest + strspn(*rest, "/");
  size_t length = strcspn(start, "/");
  if (length == 0) return false;
  size_t kept = length < kPartSize - 1 ? length : kPartSize - 1;
  memcpy(part, start, kept);
  part[kept] = '\0';
  *rest = start + length;
  return true;
}

int open_root() {
  return open("/", kFolderFlags);
}

bool same_inode(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Reads the link `name` in `folder`: its text (PATH_MAX characters) and owner. False when
// no link is there. A link's text never changes, so the same link before and after the
// reading is the one whose text was read.
bool read_link(int folder, const char* name, char* text, uid_t* owner) {
  struct stat before, after;
  if (fstatat(folder, name, &before, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(before.st_mode)) {
    return false;
  }
  ssize_t length = readlinkat(folder, name, text, PATH_MAX - 1);
  if (length <= 0 || fstatat(folder, name, &after, AT_SYMLINK_NOFOLLOW) != 0 ||
      !same_inode(before, after)) {
    return false;
  }
  text[length] = '\0';
  *owner = before.st_uid;
  return true;
}

uid_t owner_of(int fd) {
  struct stat status;
  return fstat(fd, &status) == 0 ? status.st_uid : static_cast<uid_t>(-1);
}

Result walk_folders(int* folder, const char* path, Walk* walk);

// Where a link's text starts: the root for an absolute one, else the link's own folder.
int start_of(const char* text, int folder) {
  return text[0] == '/' ? open_root() : fcntl(folder, F_DUPFD_CLOEXEC, 0);
}

// The folder that the link `name` in `folder` leads to, into `*entered`.
Result follow_to_folder(int folder, const char* name, Walk* walk, int* entered) {
  char* text = walk->next_link_text();
  uid_t owner;
  if (!read_link(folder, name, text, &owner)) return Result::kNotFound;
  if (--walk->links_left < 0) return Result::kNotOpened;
  int start = start_of(text, folder);
  if (start < 0) return Result::kNotOpened;
  Result result = walk_folders(&start, text, walk);
  if (result == Result::kOpened && !may_follow_link(owner, owner_of(start))) {
    result = Result::kForeignLink;
  }
  if (result != Result::kOpened) {
    close(start);
    return result;
  }
  *entered = start;
  return Result::kOpened;
}

// Steps from `*folder` into its folder `part`; `*folder` becomes that folder's descriptor.
Result enter(int* folder, const char* part, Walk* walk) {
  if (strcmp(part, ".") == 0) return Result::kOpened;
  int next = openat(*folder, part, kFolderFlags);
  if (next < 0) {
    if (errno != ENOTDIR && errno != ELOOP) return failure_of(errno);
    Result followed = follow_to_folder(*folder, part, walk, &next);
    if (followed != Result::kOpened) return followed;
  }
  close(*folder);
  *folder = next;
  return Result::kOpened;
}

// Steps through every part of `path` as a folder.
Result walk_folders(int* folder, const char* path, Walk* walk) {
  char part[kPartSize];
  for (const char* rest = path; next_part(&rest, part);) {
    Result result = enter(folder, part, walk);
    if (result != Result::kOpened) return result;
  }
  return Result::kOpened;
}

Result open_file(int* folder, const char* path, Walk* walk, char* name, int* file);

// The file that the link `part` in `*folder` leads to.
Result follow_to_file(int* folder, const char* part, Walk* walk, char* name, int* file) {
  char* text = walk->next_link_text();
  uid_t owner;
  if (!read_link(*folder, part, text, &owner)) return Result::kNotOpened;
  if (--walk->links_left < 0) return Result::kNotOpened;
  int start = start_of(text, *folder);
  if (start < 0) return Result::kNotOpened;
  Result result = open_file(&start, text, walk, name, file);
  // The link is there, what it leads to is not: a name that can't be opened.
  if (result == Result::kNotFound) result = Result::kNotOpened;
  if (result == Result::kOpened && !may_follow_link(owner, owner_of(*file))) {
    close(*file);
    result = Result::kForeignLink;
  }
  if (result != Result::kOpened) {
    close(start);
    return result;
  }
  close(*folder);
  *folder = start;
  return Result::kOpened;
}

// Opens the last part of a path, an ordinary file, in `*folder`. What was looked at must be
// what is opened; when the name changed in between, it is looked at again.
Result open_last(int* folder, const char* part, Walk* walk, char* name, int* file) {
  while (walk->links_left-- > 0) {
    struct stat seen, opened;
    if (fstatat(*folder, part, &seen, AT_SYMLINK_NOFOLLOW) != 0) return failure_of(errno);
    if (S_ISLNK(seen.st_mode)) return follow_to_file(folder, part, walk, name, file);
    // Never opened: a pipe could keep the run waiting, and a device must not be touched.
    if (!S_ISREG(seen.st_mode)) return Result::kNotOpened;
    int fd = openat(*folder, part, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno != ELOOP) return Result::kNotOpened;
    if (fd >= 0 && fstat(fd, &opened) == 0 && same_inode(seen, opened)) {
      fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      strcpy(name, part);
      *file = fd;
      return Result::kOpened;
    }
    if (fd >= 0) close(fd);
  }
  return Result::kNotOpened;
}

// Opens the file at `path` from `*folder`, which becomes the folder that holds it.
Result open_file(int* folder, const char* path, Walk* walk, char* name, int* file) {
  char part[kPartSize];
  const char* rest = path;
  if (!next_part(&rest, part)) return Result::kNotOpened;  // the root, a folder
  for (char next[kPartSize]; next_part(&rest, next); strcpy(part, next)) {
    Result result = enter(folder, part, walk);
    if (result != Result::kOpened) return result;
  }
  bool names_a_folder =
      path[strlen(path) - 1] == '/' || strcmp(part, ".") == 0 || strcmp(part, "..") == 0;
  if (names_a_folder) {
    Result result = enter(folder, part, walk);
    return result == Result::kOpened ? Result::kNotOpened : result;
  }
  return open_last(folder, part, walk, name, file);
}

}  // namespace

InputOpened open_input_file(const char* path, InputFile* input, FILE** stream) {
  *input = InputFile{};
  if (path[0] != '/' || strlen(path) > kPathLength) return Result::kNotFound;
  int folder = open_root();
  if (folder < 0) return Result::kNotOpened;
  static char link_texts[kMostLinks][PATH_MAX];
  Walk walk{kMostLinks, link_texts};
  char name[kPartSize];
  int file = -1;
  Result result = open_file(&folder, path, &walk, name, &file);
  struct stat status;
  if (result == Result::kOpened && (strlen(name) > kPathLength || fstat(file, &status) != 0)) {
    close(file);
    result = Result::kNotOpened;
  }
  if (result == Result::kOpened && !stream) {
    close(file);  // only a test of the opening
  } else if (result == Result::kOpened && !(*stream = fdopen(file, "rb"))) {
    close(file);
    result = Result::kNotOpened;
  }
  if (result != Result::kOpened || !stream) {
    close(folder);
    return result;
  }
  input->folder.handle = folder;
  strcpy(input->name, name);
  input->stamp = stamp_of(status);
  return Result::kOpened;
}

void close_input_file(InputFile* input) {
  if (input->folder.handle >= 0) close(static_cast<int>(input->folder.handle));
  *input = InputFile{};
}
