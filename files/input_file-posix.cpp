// The input is reached by the one walk of paths (walker-posix.h), then its last part is
// opened without following a link: what is opened must be what the walk found, or the
// walk is made again.
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "files/folder-posix.h"
#include "files/input_file.h"
#include "files/walker-posix.h"

namespace {

// How often the name may change between the look and the opening before the run gives up.
constexpr int kMostAttempts = 40;

InputOpened opened_as(Walked walked) {
  switch (walked) {
    case Walked::kFound:
      return InputOpened::kOpened;
    case Walked::kNothing:
    case Walked::kMissing:
      return InputOpened::kNotFound;
    case Walked::kForeignLink:
      return InputOpened::kForeignLink;
    case Walked::kDangling:
    case Walked::kFailed:
      break;
  }
  return InputOpened::kNotOpened;
}

// Opens the ordinary file that the walk found; -1 when it can't be, or the name leads to
// another file by now (errno then 0).
int open_found(const WalkEnd& end) {
  errno = 0;
  int fd = openat(end.folder, end.name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ELOOP ? (errno = 0, -1) : -1;
  struct stat opened;
  if (fstat(fd, &opened) == 0 && same_file(identity_of(opened), identity_of(end.found))) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
  }
  close(fd);
  errno = 0;
  return -1;
}

// Walks to the file at `path` and opens it: kOpened with `*folder` and `*fd` open.
InputOpened walk_and_open(const char* path, WalkEnd* end, int* fd) {
  for (int attempt = 0; attempt < kMostAttempts; attempt++) {
    InputOpened opened = opened_as(walk_path(path, end));
    if (opened != InputOpened::kOpened) return opened;
    // Never opened: a pipe could keep the run waiting, and a device must not be touched.
    bool ordinary =
        S_ISREG(end->found.st_mode) && !end->names_a_folder && strlen(end->name) <= kPathLength;
    *fd = ordinary ? open_found(*end) : -1;
    if (*fd >= 0) return InputOpened::kOpened;
    close(end->folder);
    if (!ordinary || errno != 0) return InputOpened::kNotOpened;
  }
  return InputOpened::kNotOpened;
}

}  // namespace

InputOpened open_input_file(const char* path, InputFile* input, FILE** stream) {
  *input = InputFile{};
  if (path[0] != '/' || strlen(path) > kPathLength) return InputOpened::kNotFound;
  static WalkEnd end;  // large: kept off the stack
  int fd = -1;
  InputOpened opened = walk_and_open(path, &end, &fd);
  if (opened != InputOpened::kOpened) return opened;
  struct stat status;
  bool held = fstat(fd, &status) == 0 && stream && (*stream = fdopen(fd, "rb")) != nullptr;
  if (!held) {
    // Without a stream, only a test of the opening.
    close(fd);
    close(end.folder);
    return stream ? InputOpened::kNotOpened : InputOpened::kOpened;
  }
  input->folder.descriptor = end.folder;
  strcpy(input->name, end.name);
  input->stamp = stamp_of(status);
  return InputOpened::kOpened;
}

InputOpened read_input_start(const char* path, char* start, size_t size, size_t* got) {
  *got = 0;
  if (path[0] != '/' || strlen(path) > kPathLength) return InputOpened::kNotFound;
  static WalkEnd end;  // large: kept off the stack
  int fd = -1;
  InputOpened opened = walk_and_open(path, &end, &fd);
  if (opened != InputOpened::kOpened) return opened;
  // Read by the descriptor, not a stream: the bytes are looked at once, and the run's
  // reading of the file opens it again.
  while (*got < size) {
    ssize_t read_now = read(fd, start + *got, size - *got);
    if (read_now <= 0) break;
    *got += static_cast<size_t>(read_now);
  }
  close(fd);
  close(end.folder);
  return InputOpened::kOpened;
}

void close_input_file(InputFile* input) {
  close_folder(&input->folder);
  *input = InputFile{};
}
