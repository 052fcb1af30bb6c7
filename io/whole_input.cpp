#include "io/whole_input.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "console/typed_text.h"
#include "io/heap_hint.h"

namespace {

// Every read of the input comes here: a console's typed text comes as UTF-8 through the
// console's own reading, where the C runtime would pass it through a code page.
size_t read_bytes(FILE* stream, char* buffer, size_t size) {
  if (reads_typed_text(stream)) return read_typed_text(stream, buffer, size);
  return fread(buffer, 1, size, stream);
}

bool read_failed(FILE* stream) {
  return ferror(stream) || (reads_typed_text(stream) && typed_text_failed());
}

// What a stream of unknown size gets at first; it doubles from there.
constexpr size_t kFirstRead = 64 << 10;
// The most one read asks for: small enough that a NUL byte ends the reading soon after
// it, large enough that the reads cost nothing beside the copying.
size_t largest_read = 1 << 20;
// From this size on an ordinary file is read by a thread of its own: below it, starting
// the thread costs more than it saves.
size_t background_from = 8 << 20;
// The waiting caller is woken once this many reads have come, not after each: every
// wake-up costs, and the caller catches up quickly.
constexpr size_t kReadsPerWakeUp = 4;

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
  char* grown = static_cast<char*>(
      resize_large_block(input->buffer, buffer_size(*input), wanted + kSpareBytes));
  if (grown == nullptr) return false;
  input->buffer = grown;
  input->text = grown + front;
  input->capacity = wanted;
  return true;
}

InputResult fail(WholeInput* input, InputResult result) {
  forget_input(input);
  return result;
}

// Reads into the free room after the text, at most largest_read bytes; true when the room
// was filled, so that more may follow. A NUL byte or a UTF-16 start, in what came, is
// `*found`.
bool read_piece(FILE* stream, WholeInput* input, size_t front, InputResult* found) {
  size_t free_bytes = input->capacity - front - input->length;
  size_t wanted = free_bytes < largest_read ? free_bytes : largest_read;
  char* piece = input->text + input->length;
  size_t got = read_bytes(stream, piece, wanted);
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
  size_t got = read_bytes(stream, piece, sizeof piece);
  if (starts_utf16(piece, got)) return InputResult::kUtf16;
  if (memchr(piece, '\0', got)) return InputResult::kNulByte;
  return InputResult::kOutOfMemory;
}

// A buffer for the input, with room before the text: of the expected size and a byte
// more, so that a file that has not grown ends the last read short, and a byte always
// follows the text; of a first guess for a stream of unknown size. False when memory is
// short.
bool allocate_buffer(WholeInput* input, size_t expected, size_t front) {
  *input = WholeInput{};
  input->capacity = front + (expected ? expected + 1 : kFirstRead);
  input->buffer = static_cast<char*>(allocate_large_block(input->capacity + kSpareBytes));
  input->text = input->buffer + front;
  return input->buffer != nullptr;
}

// Reads on after the text to the stream's end, growing the buffer when it is full.
InputResult read_on(FILE* stream, WholeInput* input, size_t front) {
  InputResult found = InputResult::kRead;
  for (;;) {
    if (input->length + front == input->capacity && !grow(input, front, input->capacity * 2)) {
      return InputResult::kOutOfMemory;
    }
    bool more = read_piece(stream, input, front, &found);
    if (found != InputResult::kRead) return found;
    if (!more) break;
  }
  return read_failed(stream) ? InputResult::kReadError : InputResult::kRead;
}

}  // namespace

size_t ordinary_file_size(FILE* stream) {
  struct stat info;
  int fd = fileno(stream);
  if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  return static_cast<size_t>(info.st_size);
}

void forget_input(WholeInput* input) {
  free_large_block(input->buffer, buffer_size(*input));
  *input = WholeInput{};
}

void set_input_reading(size_t piece_bytes, size_t background_from_bytes) {
  largest_read = piece_bytes > 0 ? piece_bytes : 1;
  background_from = background_from_bytes > 0 ? background_from_bytes : 1;
}

InputResult read_whole_input(FILE* stream, WholeInput* input) {
  size_t expected = ordinary_file_size(stream);
  size_t front = first_room(expected);
  if (!allocate_buffer(input, expected, front)) return first_piece_result(stream);
  InputResult result = read_on(stream, input, front);
  return result == InputResult::kRead ? result : fail(input, result);
}

bool widen_room(WholeInput* input, const char* unread, size_t more_room) {
  size_t rest = input->text + input->length - unread;
  size_t unread_offset = unread - input->buffer;
  size_t capacity = input->capacity + more_room;
  char* grown = static_cast<char*>(
      resize_large_block(input->buffer, buffer_size(*input), capacity + kSpareBytes));
  if (grown == nullptr) return false;
  input->buffer = grown;
  input->capacity = capacity;
  input->text = grown + capacity - 1 - rest;
  input->length = rest;
  memmove(input->text, grown + unread_offset, rest);
  return true;
}

bool starts_utf16(const char* text, size_t length) {
  if (length < 2) return false;
  unsigned first = static_cast<unsigned char>(text[0]);
  unsigned second = static_cast<unsigned char>(text[1]);
  return (first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF);
}

BackgroundReading::~BackgroundReading() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  reader_.join();
}

InputResult BackgroundReading::start(FILE* stream, WholeInput* input, bool in_background) {
  size_t expected = ordinary_file_size(stream);
  stream_ = stream;
  input_ = input;
  if (!in_background || expected < background_from) {
    InputResult result = read_whole_input(stream, input);
    start_ = input->text;
    come_ = read_ = input->length;
    return result;
  }
  front_ = first_room(expected);
  if (!allocate_buffer(input, expected, front_)) return first_piece_result(stream);
  start_ = input->text;
  InputResult found = InputResult::kRead;
  more_ = read_piece(stream, input, front_, &found);
  if (found != InputResult::kRead) return fail(input, found);
  come_ = input->length;
  // A first read too short to tell UTF-16 (pieces that small are a test's) leaves the
  // rest to finish, which looks as read_whole_input does.
  if (!more_ || come_ < 2 || come_ + front_ == input->capacity) return InputResult::kRead;
  ended_ = false;
  reader_.start([this] { read_in_background(); });
  return InputResult::kRead;
}

// Beside the caller: reads piece after piece into the room after the text, to the stream's end
// or the buffer's; each piece counts as come once it is known to hold no NUL byte.
void BackgroundReading::read_in_background() {
  size_t length = come_;
  size_t room = input_->capacity - front_;
  for (;;) {
    size_t wanted = std::min(room - length, largest_read);
    size_t got = read_bytes(stream_, start_ + length, wanted);
    bool nul_byte = memchr(start_ + length, '\0', got) != nullptr;
    length += got;
    if (!publish(length, nul_byte, got == wanted && !nul_byte, length == room)) return;
  }
}

// Tells the caller that `length` bytes have come, or that a NUL byte ended the reading;
// false when the reading has ended: at the stream's end, a NUL byte, the buffer's end
// (`full`, while `more` may follow) or the caller's wish.
bool BackgroundReading::publish(size_t length, bool nul_byte, bool more, bool full) {
  std::lock_guard<std::mutex> lock(mutex_);
  more_ = more;
  nul_byte_ = nul_byte;
  if (!nul_byte) come_ = length;
  ended_ = !more || full || stop_;
  if (ended_ || come_ > awaited_) more_come_.notify_one();
  return !ended_;
}

const char* BackgroundReading::wait_beyond(const char* known_end, bool* ended) {
  size_t known = known_end - start_;
  std::unique_lock<std::mutex> lock(mutex_);
  if (come_ <= known && !ended_) {
    awaited_ = known + kReadsPerWakeUp * largest_read - 1;
    more_come_.wait(lock, [&] { return come_ > awaited_ || ended_; });
    awaited_ = SIZE_MAX;
  }
  *ended = ended_;
  return start_ + come_;
}

InputResult BackgroundReading::finish() {
  reader_.join();
  if (nul_byte_) return InputResult::kNulByte;
  if (!more_) {
    read_ = come_;
    input_->length = start_ + come_ - input_->text;
    return read_failed(stream_) ? InputResult::kReadError : InputResult::kRead;
  }
  // The file has grown since its size was taken (or filled the buffer): the rest
  // comes here, into a buffer that may grow and move. Bytes the caller took off the
  // text's front stay off it.
  size_t taken = input_->text - start_;
  input_->text = input_->buffer + front_;
  input_->length = come_;
  InputResult result = read_on(stream_, input_, front_);
  read_ = input_->length;
  input_->text += taken;
  input_->length -= taken;
  start_ = input_->text - taken;
  more_ = false;
  return result;
}
