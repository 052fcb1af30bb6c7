// Reads text lines from a stream in large blocks.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>

class LineReader {
 public:
  enum class Result { kLine, kEnd, kReadError, kNulByte, kOutOfMemory };

  explicit LineReader(FILE* stream) : stream_(stream) {}

  // Reads the next line, whatever its length: the bytes up to a line feed or the end of
  // the input, carriage returns dropped wherever they stand, terminated by a NUL. The
  // line stays valid until the next call. kEnd comes once the input has ended with no
  // bytes left; kReadError when the stream fails; kNulByte when the input holds a NUL
  // byte (it is not text); kOutOfMemory when a line does not fit in memory. After
  // anything but kLine the reader gives nothing more.
  Result next(char** line, size_t* length);

 private:
  bool fill();
  bool make_room();

  static constexpr size_t kBlockSize = 1 << 20;
  FILE* stream_;
  std::unique_ptr<char[]> buffer_;
  size_t capacity_ = 0;
  size_t begin_ = 0;  // the bytes not yet handed out are [begin_, end_)
  size_t end_ = 0;
  bool at_end_ = false;
  Result failure_ = Result::kLine;
};
