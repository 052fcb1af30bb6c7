// Buffered output in large blocks that remembers whether any write failed.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>

class BlockWriter {
 public:
  // Writes to `stream` in blocks of run_block_size() bytes.
  explicit BlockWriter(FILE* stream);

  void write(const char* data, size_t length);

  // Writes `length` bytes of `text` and then CR LF.
  void write_line(const char* text, size_t length);

  // Hands every byte to the stream and flushes it. True when all of them got there.
  bool finish();

 private:
  void flush_block();

  FILE* stream_;
  size_t block_size_;
  std::unique_ptr<char[]> block_;
  size_t used_ = 0;
  bool failed_ = false;
};
