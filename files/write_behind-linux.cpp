#include <errno.h>
#include <fcntl.h>

#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <new>

#include "base/beside.h"
#include "files/write_behind.h"

namespace {

// The system turns down what it can't do (no ordinary file, a kernel without the call, a
// sandbox that forbids it); then the final flush does it all, as it would without asking.
bool declined(int error) {
  return error == EINVAL || error == ESPIPE || error == ENOSYS || error == EPERM;
}

}  // namespace

// Asking the system to start writing is not enough where the disk is a file of a virtual
// machine's host: the host puts it on its own disk only when the file is flushed, and for
// a long text that took about as long as the writing itself. So while a long text is
// written, what has come so far is flushed beside the writer every few tens of MiB; the
// final flush then waits only for the rest. The last flush is waited for before the final
// one, so no thread but the writer's lives while the file is renamed.
class DiskFlusher {
 public:
  explicit DiskFlusher(int descriptor) : descriptor_(descriptor) {}

  // More text is written: it is flushed with the next flush, which starts now unless one
  // is under way; then that one goes on with it.
  void ask() {
    {
      std::lock_guard lock(mutex_);
      if (busy_) {
        again_ = true;
        return;
      }
      busy_ = true;
    }
    flushing_.start([this] { flush_while_asked(); });
  }

  // Waits for the flush under way, if any; what is left is the final flush's. True unless
  // a flush failed.
  bool stop() {
    {
      std::lock_guard lock(mutex_);
      again_ = false;
    }
    flushing_.join();
    return !failed_;
  }

 private:
  void flush_while_asked() {
    for (;;) {
      // The system reports a failed write-back once: what this flush is told, the final
      // one is not, so it counts here.
      bool flushed = fdatasync(descriptor_) == 0 || declined(errno);
      std::lock_guard lock(mutex_);
      if (!flushed) failed_ = true;
      if (!again_) {
        busy_ = false;
        return;
      }
      again_ = false;
    }
  }

  int descriptor_;
  std::mutex mutex_;
  bool busy_ = false;   // a flush is under way
  bool again_ = false;  // more was written meanwhile: flush once more after it
  bool failed_ = false;
  Beside flushing_;  // last, so that the flush ends before the rest goes
};

namespace {

// The text is asked onto the disk in pieces of this size, each once it is written: small
// enough that the disk starts early, large enough that the requests cost nothing next to
// the writing. A piece is not waited for (waiting for the one before, to keep less of the
// text in memory, made the rewrite slower): the system's own limit on memory not yet on
// the disk holds the writer back when the disk is slow, as without the requests.
constexpr size_t kPiece = 8 << 20;

// Each time this much more text is written, what has come is flushed: a flush stalls the
// writing a little, so not after every piece (bench/README.md has the figures). A text
// shorter than that is flushed soon enough at the end.
constexpr uint64_t kFlushedEach = 4 * kPiece;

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

// Asks for the bytes written since the last request to go to the disk, and a long text
// to be flushed so far; without memory for the flusher the final flush does it all.
void put_written_on_disk(WriteBehind* behind) {
  // What the file's own buffer holds has not reached the system yet. A failure here stays
  // in the file's error flag.
  if (fflush(behind->file) != 0) return;
  uint64_t from = behind->started;
  behind->started = behind->written;
  if (behind->asking) start_writing(behind, from);
  if (!behind->asking) return;
  if (behind->written - behind->flush_asked < kFlushedEach) return;
  behind->flush_asked = behind->written;
  if (!behind->flusher) behind->flusher = new (std::nothrow) DiskFlusher(behind->descriptor);
  if (behind->flusher) behind->flusher->ask();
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
  if (behind->flusher) {
    written = behind->flusher->stop() && written;
    delete behind->flusher;
    behind->flusher = nullptr;
  }
  return written && !behind->failed;
}
