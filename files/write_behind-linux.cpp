#include <errno.h>
#include <fcntl.h>

#include <unistd.h>

#include <algorithm>

#include "files/write_behind.h"

namespace {

// The system turns down what it can't do (no ordinary file, a kernel without the call, a
// sandbox that forbids it); then the final flush does it all, as it would without asking.
bool declined(int error) {
  return error == EINVAL || error == ESPIPE || error == ENOSYS || error == EPERM;
}

// The text is asked onto the disk in pieces of this size, each once it is written: small
// enough that the disk starts early, large enough that the requests cost nothing next to
// the writing. A piece is not waited for (waiting for the one before, to keep less of the
// text in memory, made the rewrite slower): the system's own limit on memory not yet on
// the disk holds the writer back when the disk is slow, as without the requests.
constexpr size_t kPiece = 8 << 20;

// Asks the system to start writing the bytes from `from` on to the disk.
void start_writing(WriteBehind* behind, uint64_t from) {
  if (sync_file_range(behind->descriptor, static_cast<off64_t>(from),
                      static_cast<off64_t>(behind->written - from), SYNC_FILE_RANGE_WRITE) == 0) {
    return;
  }
  // Any other failure counts, whether or not the final flush would see it again.
  if (declined(errno)) {
    behind->asking = false;
  } else {
    behind->failed = true;
  }
}

// Asks for the bytes written since the last request to go to the disk.
void put_written_on_disk(WriteBehind* behind) {
  // What the file's own buffer holds has not reached the system yet. A failure here stays
  // in the file's error flag.
  if (fflush(behind->file) != 0) return;
  uint64_t from = behind->started;
  behind->started = behind->written;
  if (behind->asking) start_writing(behind, from);
}

// Returns how many bytes reached the file: fewer than `size` marks the stream as failed.
ssize_t write_through(void* cookie, const char* data, size_t size) {
  auto* behind = static_cast<WriteBehind*>(cookie);
  size_t done = 0;
  while (done < size) {
    // A long text given at once goes to the disk piece by piece too.
    size_t part = std::min(size - done, kPiece);
    if (fwrite(data + done, 1, part, behind->file) != part) break;
    done += part;
    behind->written += part;
    if (behind->written - behind->started >= kPiece) put_written_on_disk(behind);
  }
  return static_cast<ssize_t>(done);
}

}  // namespace

FILE* write_behind(FILE* file, WriteBehind* behind) {
  *behind = WriteBehind{};
  behind->file = file;
  behind->descriptor = fileno(file);
  if (behind->descriptor < 0) return file;
  cookie_io_functions_t functions = {nullptr, write_through, nullptr, nullptr};
  FILE* stream = fopencookie(behind, "w", functions);
  if (!stream) return file;
  // Unbuffered: the file buffers already, and a large block passes through in one piece.
  setvbuf(stream, nullptr, _IONBF, 0);
  return stream;
}

bool close_write_behind(FILE* stream, WriteBehind* behind) {
  if (stream == behind->file) return true;
  bool written = fflush(stream) == 0 && !ferror(stream);
  written = fclose(stream) == 0 && written;
  return written && !behind->failed;
}
