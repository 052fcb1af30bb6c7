// Reads text lines from a stream in large blocks: the run's line reader.
//
// The library's fgetstr (incw/fgetstrw.h) is a line reader too, with a contract of its
// own that does not fit licence text: it cuts lines into pieces of its buffer's size and
// drops every carriage return. This reader keeps each line whole and unchanged, whatever
// its length, ends it at LF, CR LF or a lone CR, and takes one fread per block rather
// than one fgetc per byte. It belongs to the run, beside the block writer, since both take
// their block size from run/block_size.h.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>

class LineReader {
 public:
  enum class Result { kLine, kEnd, kReadError, kNulByte, kOutOfMemory };

  // Reads `stream` in blocks of run_block_size() bytes.
  explicit LineReader(FILE* stream);

  // Reads the next line, whatever its length: the bytes up to its line end or the end of
  // the input, terminated by a NUL. A line ends at a line feed, a carriage return and
  // line feed, or a carriage return alone, so a line never holds either byte; everything
  // else (a TAB among it) is kept as it stands. The line stays valid until the next call.
  // kEnd comes once the input has ended with no bytes left; kReadError when the stream
  // fails; kNulByte when the input holds a NUL byte (it is not text); kOutOfMemory when a
  // line does not fit in memory. After anything but kLine the reader gives nothing more.
  Result next(char** line, size_t* length);

 private:
  bool fill();
  bool make_room();
  size_t find_line_end();
  size_t find_next(char byte, size_t limit, size_t* known_clear);

  FILE* stream_;
  size_t block_size_;
  std::unique_ptr<char[]> buffer_;
  size_t capacity_ = 0;
  size_t begin_ = 0;  // the bytes not yet handed out are [begin_, end_)
  size_t end_ = 0;
  // No line feed, and no carriage return, stands in [begin_, these): each byte is sought
  // once, however far the other one lies.
  size_t no_line_feed_before_ = 0;
  size_t no_carriage_return_before_ = 0;
  bool after_carriage_return_ = false;  // a line feed next belongs to the last line end
  bool at_end_ = false;
  Result failure_ = Result::kLine;
};
