// Reads a whole input stream into one buffer, where the reading stage then groups its
// lines in place.
#pragma once

#include <cstddef>
#include <cstdio>

// The buffer is kSpareBytes longer than its capacity, so that whoever reads the text a
// word at a time may read past its end (run/block_writer.h).
constexpr size_t kSpareBytes = 32;

struct WholeInput {
  char* buffer = nullptr;  // one heap block; the caller frees it
  size_t capacity = 0;     // its size but for the spare bytes; at least one byte follows the text
  char* text = nullptr;    // the input's bytes not yet taken, some room into the buffer
  size_t length = 0;
};

enum class InputResult { kRead, kReadError, kNulByte, kUtf16, kOutOfMemory };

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
// the text), widen_room makes more: it grows the buffer and moves the text from `unread`
// on to its end, so that `text` and `length` hold just that rest. The buffer may move,
// what lies before `unread` with it. False when memory ran out; `input` is then as it was.
bool widen_room(WholeInput* input, const char* unread);
