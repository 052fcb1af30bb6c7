// Fuzzes fgetstr against a plain model of the line reader's contract: random bytes, a
// random `max`, `tab_width` and `skip_rest`, and a stream that ends or fails. Every call
// must store the same bytes, return the same value and leave the stream in the same
// state as the model, and write nothing outside the caller's max + 1 bytes.
#include <stdio.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "incw/fgetstrw.h"

namespace {

// The first three input bytes choose the call's arguments; the rest is the stream.
struct Arguments {
  int max;
  int tab_width;
  int skip_rest;
  bool fails_at_end;  // the stream ends in a read error instead of its end
  bool null_buffer_first;
};

Arguments arguments_from(const uint8_t* bytes) {
  Arguments a;
  // Small limits (down to -8) and, with the top bit, limits up to 5,080.
  a.max = bytes[0] & 0x80 ? (bytes[0] & 0x7F) * 40 : bytes[0] - 8;
  a.tab_width = static_cast<int8_t>(bytes[1]) % 12;
  a.skip_rest = static_cast<int8_t>(bytes[2]) >> 2;
  a.fails_at_end = bytes[2] & 1;
  a.null_buffer_first = bytes[2] & 2;
  return a;
}

// The stream the reader gets: the bytes, then the end or a read error (again and again).
struct Source {
  const uint8_t* bytes;
  size_t size;
  size_t position = 0;
  bool fails_at_end;
};

ssize_t source_read(void* cookie, char* buffer, size_t size) {
  auto* source = static_cast<Source*>(cookie);
  size_t left = source->size - source->position;
  if (left == 0) return source->fails_at_end ? -1 : 0;
  size_t count = size < left ? size : left;
  memcpy(buffer, source->bytes + source->position, count);
  source->position += count;
  return count;
}

// What fgetc sees, with the stream's end-of-file and error indicators.
struct ModelStream {
  const uint8_t* bytes;
  size_t size;
  bool fails_at_end;
  size_t position = 0;
  bool at_end = false;
  bool failed = false;

  int next() {
    if (at_end) return EOF;
    if (position < size) return bytes[position++];
    (fails_at_end ? failed : at_end) = true;
    return EOF;
  }
};

// The line reader as its contract describes it, step by step.
int model_fgetstr(char* buffer, int max, ModelStream& stream, int tab_width, int skip_rest) {
  buffer[0] = '\0';
  int stored = 0;
  int last = 0;
  while (stored < max) {
    last = stream.next();
    if (last == '\t' && tab_width > 0) {
      for (int blank = 0; blank < tab_width && stored < max; blank++) buffer[stored++] = ' ';
      continue;
    }
    if (last == EOF || last == '\n') break;
    if (last == '\r') continue;
    buffer[stored++] = static_cast<char>(last);
  }
  if (skip_rest != 0 && last != '\n') {
    for (;;) {
      last = stream.next();
      if (stream.at_end || last == '\n' || last == 0xFF || last == EOF) break;
    }
  }
  buffer[stored] = '\0';
  return stored > 0 && last == EOF ? '\n' : last;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The skip guard ends the process after 200,000 skipped bytes; stay well below it.
  if (size < 3 || size > 100000) return 0;
  Arguments a = arguments_from(data);
  Source source{data + 3, size - 3, 0, a.fails_at_end};
  FILE* stream = fopencookie(&source, "r", {source_read, nullptr, nullptr, nullptr});
  if (!stream) abort();
  ModelStream model{data + 3, size - 3, a.fails_at_end};

  if (a.null_buffer_first && fgetstr(nullptr, a.max, stream, a.tab_width, a.skip_rest) != 0) {
    abort();
  }
  // Exactly max + 1 bytes (at least 1), so that the sanitizer sees any write past them.
  size_t buffer_size = (a.max > 0 ? a.max : 0) + 1;
  std::unique_ptr<char[]> buffer(new char[buffer_size]);
  std::unique_ptr<char[]> expected(new char[buffer_size]);
  // Every call reads at least one byte, or nothing at all with max <= 0 and no skip.
  for (size_t call = 0; call < size; call++) {
    memset(buffer.get(), 0xA5, buffer_size);
    memset(expected.get(), 0xA5, buffer_size);
    int result = fgetstr(buffer.get(), a.max, stream, a.tab_width, a.skip_rest);
    int expected_result = model_fgetstr(expected.get(), a.max, model, a.tab_width, a.skip_rest);
    if (result != expected_result) abort();
    if (memcmp(buffer.get(), expected.get(), buffer_size) != 0) abort();
    if ((feof(stream) != 0) != model.at_end || (ferror(stream) != 0) != model.failed) abort();
    if (model.at_end || model.failed) break;
  }
  fclose(stream);
  return 0;
}
