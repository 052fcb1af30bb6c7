#include "run/whole_input.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>

#include "run/heap_hint.h"

namespace {

// What a stream of unknown size gets at first; it doubles from there.
constexpr size_t kFirstRead = 64 << 10;
// The most one read asks for: small enough that a NUL byte ends the reading soon after
// it, large enough that the reads cost nothing beside the copying.
constexpr size_t kLargestRead = 1 << 20;

// The size of the ordinary file behind `stream`, or 0 when it has none (a pipe, a
// terminal, a stream without a descriptor).
size_t expected_size(FILE* stream) {
  struct stat info;
  int fd = fileno(stream);
  if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  return static_cast<size_t>(info.st_size);
}

// The room before the text at first: enough for most inputs, since every line end of
// CR LF gives a byte back. A file of short entries with LF alone needs more, and
// widen_room makes it then. Room that the writing reaches is touched memory, so it starts
// small.
size_t first_room(size_t length) {
  return length / 512 + 256;
}

bool grow(WholeInput* input, size_t front, size_t needed) {
  size_t wanted = input->capacity;
  while (wanted < needed) wanted *= 2;
  char* grown = static_cast<char*>(realloc(input->buffer, wanted + kSpareBytes));
  if (grown == nullptr) return false;
  input->buffer = grown;
  input->text = grown + front;
  input->capacity = wanted;
  return true;
}

InputResult fail(WholeInput* input, InputResult result) {
  free(input->buffer);
  *input = WholeInput{};
  return result;
}

bool starts_utf16(const char* text, size_t length) {
  if (length < 2) return false;
  unsigned first = static_cast<unsigned char>(text[0]);
  unsigned second = static_cast<unsigned char>(text[1]);
  return (first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF);
}

// Reads into the free room after the text, at most kLargestRead bytes; true when the room
// was filled, so that more may follow. A NUL byte or a UTF-16 start, in what came, is
// `*found`.
bool read_piece(FILE* stream, WholeInput* input, size_t front, InputResult* found) {
  size_t free_bytes = input->capacity - front - input->length;
  size_t wanted = free_bytes < kLargestRead ? free_bytes : kLargestRead;
  char* piece = input->text + input->length;
  size_t got = fread(piece, 1, wanted, stream);
  bool was_short = input->length < 2;
  input->length += got;
  // The first two bytes decide, before a NUL byte in UTF-16 text is seen as one.
  if (was_short && starts_utf16(input->text, input->length)) {
    *found = InputResult::kUtf16;
  } else if (memchr(piece, '\0', got)) {
    *found = InputResult::kNulByte;
  }
  return got == wanted;
}

// No memory for the whole file: its first bytes still tell whether it is text at all, and
// that is the better answer (a sparse file of zeros is no licence, whatever its size). They
// go where no allocation is needed, as the heap has just failed.
InputResult first_piece_result(FILE* stream) {
  static char piece[4096];
  size_t got = fread(piece, 1, sizeof piece, stream);
  if (starts_utf16(piece, got)) return InputResult::kUtf16;
  if (memchr(piece, '\0', got)) return InputResult::kNulByte;
  return InputResult::kOutOfMemory;
}

}  // namespace

InputResult read_whole_input(FILE* stream, WholeInput* input) {
  size_t expected = expected_size(stream);
  size_t front = first_room(expected);
  // One byte more than expected, so that a file that has not grown ends the first read
  // short; every read ends short, so a byte always follows the text.
  *input = WholeInput{};
  input->capacity = front + (expected ? expected + 1 : kFirstRead);
  input->buffer = static_cast<char*>(allocate_large_block(input->capacity + kSpareBytes));
  if (input->buffer == nullptr) return first_piece_result(stream);
  input->text = input->buffer + front;
  InputResult found = InputResult::kRead;
  for (;;) {
    bool more = read_piece(stream, input, front, &found);
    if (found != InputResult::kRead) return fail(input, found);
    if (!more) break;
    if (input->length + front == input->capacity && !grow(input, front, input->capacity * 2)) {
      return fail(input, InputResult::kOutOfMemory);
    }
  }
  if (ferror(stream)) return fail(input, InputResult::kReadError);
  return InputResult::kRead;
}

bool widen_room(WholeInput* input, const char* unread) {
  size_t rest = input->text + input->length - unread;
  size_t unread_offset = unread - input->buffer;
  size_t capacity = input->capacity + input->capacity / 16 + 4096;
  char* grown = static_cast<char*>(realloc(input->buffer, capacity + kSpareBytes));
  if (grown == nullptr) return false;
  input->buffer = grown;
  input->capacity = capacity;
  input->text = grown + capacity - 1 - rest;
  input->length = rest;
  memmove(input->text, grown + unread_offset, rest);
  return true;
}
