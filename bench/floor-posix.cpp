// floor: the least that any program reading a whole licence file and writing it whole
// again must do, for the benchmark to hold Vornale's times against.
//
//   floor < FILE > OUT        reads standard input, writes it unchanged to standard output
//   floor --replace FILE      reads FILE and puts the same bytes in its place safely: a new
//                             file in the same folder, written, flushed to disk, renamed
//                             over FILE
//
// The input comes into fresh memory as Vornale takes it: one block of the file's size,
// with the same advice to the heap, grown by doubling where the size is not known. The
// output goes out in one write a piece, with nothing in between. Exits with 1, after a
// message, when anything fails.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "io/heap_hint.h"

namespace {

struct Text {
  char* bytes = nullptr;
  size_t length = 0;
  size_t capacity = 0;
};

bool fail(const char* what) {
  perror(what);
  return false;
}

// The whole of `fd` into fresh memory.
bool read_all(int fd, Text* text) {
  struct stat info;
  bool sized = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  // A byte more than the size, so that the last read finds the end.
  size_t& capacity = text->capacity;
  capacity = sized ? static_cast<size_t>(info.st_size) + 1 : 64 << 10;
  text->bytes = static_cast<char*>(allocate_large_block(capacity));
  if (text->bytes == nullptr) return fail("memory");
  for (;;) {
    if (text->length == capacity) {
      char* grown = static_cast<char*>(resize_large_block(text->bytes, capacity, 2 * capacity));
      if (grown == nullptr) return fail("memory");
      text->bytes = grown;
      capacity *= 2;
    }
    ssize_t got = read(fd, text->bytes + text->length, capacity - text->length);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return fail("read");
    if (got == 0) return true;
    text->length += got;
  }
}

bool write_all(int fd, const Text& text) {
  size_t written = 0;
  while (written < text.length) {
    ssize_t put = write(fd, text.bytes + written, text.length - written);
    if (put < 0 && errno == EINTR) continue;
    if (put < 0) return fail("write");
    written += put;
  }
  return true;
}

bool copy_stream() {
  Text text;
  bool done = read_all(STDIN_FILENO, &text) && write_all(STDOUT_FILENO, text);
  free_large_block(text.bytes, text.capacity);
  return done;
}

// What a safe rewrite of `path` costs without any sorting: read, write aside, flush,
// rename.
bool replace(const std::string& path) {
  int input = open(path.c_str(), O_RDONLY);
  if (input < 0) return fail(path.c_str());
  Text text;
  struct stat info;
  bool read = fstat(input, &info) == 0 && read_all(input, &text);
  close(input);
  std::string temporary = path + ".floor-XXXXXX";
  int output = read ? mkstemp(temporary.data()) : -1;
  bool done = output >= 0 && fchmod(output, info.st_mode & 07777) == 0 && write_all(output, text) &&
              fsync(output) == 0;
  if (output >= 0 && close(output) != 0) done = false;
  if (done && rename(temporary.c_str(), path.c_str()) != 0) done = fail("rename");
  if (!done && output >= 0) unlink(temporary.c_str());
  free_large_block(text.bytes, text.capacity);
  return done;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 1) return copy_stream() ? 0 : 1;
  if (argc == 3 && strcmp(argv[1], "--replace") == 0) return replace(argv[2]) ? 0 : 1;
  fputs("usage: floor < FILE > OUT | floor --replace FILE\n", stderr);
  return 2;
}
