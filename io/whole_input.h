// Reads a whole input stream into one buffer, where the reading stage then groups its
// lines in place.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <mutex>

#include "base/beside.h"

// The buffer is kSpareBytes longer than its capacity, so that whoever reads the text a
// word at a time may read past its end (io/block_writer.h).
constexpr size_t kSpareBytes = 32;

struct WholeInput {
  char* buffer = nullptr;  // one large block (io/heap_hint.h); the caller frees it (forget_input)
  size_t capacity = 0;     // its size but for the spare bytes; at least one byte follows the text
  char* text = nullptr;    // the input's bytes not yet taken, some room into the buffer
  size_t length = 0;
};

// The size of the buffer's block, as its frees and resizes are told.
inline size_t buffer_size(const WholeInput& input) {
  return input.capacity + kSpareBytes;
}

// The size of the ordinary file behind `stream`, or 0 when it has none (a pipe, a
// terminal, a stream without a descriptor).
size_t ordinary_file_size(FILE* stream);

// Frees the buffer and empties `input`.
void forget_input(WholeInput* input);

enum class InputResult { kRead, kReadError, kNulByte, kUtf16, kOutOfMemory };

// True when the `length` bytes at `text`, an input's first, start with a UTF-16 byte order
// mark (FF FE or FE FF).
bool starts_utf16(const char* text, size_t length);

// Reads `stream` to its end. An ordinary file's size is taken beforehand, so it comes into
// a buffer of the right size; anything else grows the buffer as it comes. It is read in
// pieces, each looked at as it comes: kUtf16 as soon as the input starts with a UTF-16
// byte order mark (FF FE or FE FF), kNulByte as soon as a NUL byte shows that it is not
// text, so a large file of neither kind is never read whole. On anything but kRead the
// buffer is freed and `input` empty.
InputResult read_whole_input(FILE* stream, WholeInput* input);

// The reading stage rewrites the text from the front of the buffer, and may write a byte
// more than it has read for every entry (its terminator), so the text starts a little
// room into the buffer. When the writing catches up with the reading at `unread` (inside
// the text), widen_room makes `more_room` bytes more: it grows the buffer and moves the
// text from `unread` on to its end, so that `text` and `length` hold just that rest. The
// buffer may move, what lies before `unread` with it. False when memory ran out; `input`
// is then as it was.
bool widen_room(WholeInput* input, const char* unread, size_t more_room);

// Sets how the input is read: in pieces of at most `piece_bytes` (1 MiB unless set), and
// an ordinary file of at least `background_from` bytes (8 MiB unless set) beside the
// caller (BackgroundReading). Both at least 1. Tests make them small.
void set_input_reading(size_t piece_bytes, size_t background_from);

// A large ordinary file read beside the caller (base/beside.h) while the caller groups
// the text that has come so far, so that the copying and the clearing of the buffer's
// fresh pages take no time of the caller's. The buffer never moves while it is read.
// Anything else (a pipe, a terminal, a small file) is read whole by start, as
// read_whole_input does, and so is a large file when no thread can be had.
class BackgroundReading {
 public:
  BackgroundReading() = default;
  BackgroundReading(const BackgroundReading&) = delete;
  BackgroundReading& operator=(const BackgroundReading&) = delete;
  // Stops the reading (no later than its next piece) if finish was not called.
  ~BackgroundReading();

  // Reads the first piece of `stream` into `input`, refusing UTF-16 and NUL bytes in it
  // as read_whole_input does, and starts the thread for the rest when `in_background`
  // and the file is large; else reads it all here. On anything but kRead the buffer is
  // freed and `input` empty. The caller may then take bytes off the text's front.
  InputResult start(FILE* stream, WholeInput* input, bool in_background);

  // Waits until the text reaches past `known_end`, or the thread has read all it will
  // (`*ended`: then only finish may bring more). Gives where the text that has come
  // ends; none of it is NUL, and it stays as it is, the buffer where it is, until finish.
  const char* wait_beyond(const char* known_end, bool* ended);

  // Waits for the thread, reads what the file may have grown by meanwhile (the buffer
  // may then move) and gives the result. On kRead `input->length` holds the whole text;
  // on anything else the buffer is the caller's to free.
  InputResult finish();

  // The bytes read, all told (those taken off the front too).
  size_t bytes_read() const { return read_; }

 private:
  void read_in_background();
  bool publish(size_t length, bool nul_byte, bool more, bool full);

  FILE* stream_ = nullptr;
  WholeInput* input_ = nullptr;
  char* start_ = nullptr;  // the text's first byte as start left it
  size_t front_ = 0;       // the room before it
  size_t read_ = 0;        // the bytes read, once finish has read them all
  std::mutex mutex_;
  std::condition_variable more_come_;
  // Shared with the thread, under `mutex_`:
  size_t come_ = 0;            // the bytes read and found free of NUL
  size_t awaited_ = SIZE_MAX;  // the caller sleeps until more than this have come
  bool ended_ = true;          // the thread reads no more
  bool stop_ = false;          // the caller wants no more
  bool nul_byte_ = false;      // the thread found one
  bool more_ = false;          // the last read filled what it asked for: more may follow
  Beside reader_;              // last, so that it ends before what it uses goes
};
