// Buffered output in large blocks that remembers whether any write failed. In a long text,
// each full block is written beside (a TaskBeside) while the next one fills.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "run/byte_scan.h"
#include "tasks/task_beside.h"

class BlockWriter {
 public:
  // Writes to `stream` in blocks of run_block_size() bytes.
  explicit BlockWriter(FILE* stream);
  // Waits for the block being written beside, if any.
  ~BlockWriter();

  void write(const char* data, size_t length);

  // Writes `length` bytes of `text` and then CR LF.
  void write_line(const char* text, size_t length);

  // Writes the text at `text` up to its first line feed or NUL byte, and gives where that
  // byte lies; it is not written. The text is read a word at a time, so up to
  // kReadPast bytes from that byte on must be readable (their values do not matter).
  const char* write_to_line_end(const char* text);
  static constexpr size_t kReadPast = 32;

  // Writes CR LF.
  void end_line();

  // False when there was no memory for a block: every write then goes to the stream as
  // it comes.
  bool has_block() const { return block_ != nullptr; }

  // Hands every byte to the stream and flushes it. True when all of them got there.
  bool finish();

 private:
  void flush_block();
  void write_block_here();
  void make_larger_blocks();
  void write_block_beside();
  // Waits for the block being written beside, if any, and takes its failure.
  void wait_for_writing();
  const char* write_to_line_end_slowly(const char* text);

  FILE* stream_;
  size_t block_size_;
  std::unique_ptr<char[]> block_;  // the block being filled
  std::unique_ptr<char[]> spare_;  // the block being written beside, once the text is long
  size_t used_ = 0;
  int blocks_written_here_ = 0;  // full blocks written before any was written beside
  bool failed_ = false;
  std::unique_ptr<TaskBeside> writing_;  // the block being written beside, if any
  bool written_beside_ = true;           // what that writing told, once it is done
};

// Defined here, as it runs for every line written: copying kScanStep bytes at a time while
// looking for the line's end among them costs less than finding the end first and
// copying then, and a call would cost as much again.
inline const char* BlockWriter::write_to_line_end(const char* text) {
  static_assert(kReadPast >= kScanStep);
  // A block too small for a step and a line end (or none, or a failed stream) takes the
  // plain way.
  if (!block_ || failed_ || block_size_ < 2 * kScanStep) return write_to_line_end_slowly(text);
  char* block = block_.get();
  char* at = block + used_;
  char* last_step = block + block_size_ - kScanStep;
  for (;;) {
    if (at > last_step) {
      used_ = at - block;
      flush_block();  // which goes on in the other block
      block = block_.get();
      at = block;
      last_step = block + block_size_ - kScanStep;
    }
    // The whole step goes into the block; only the bytes before the line's end count.
    memcpy(at, text, kScanStep);
    uint32_t ends = either_byte(text, '\n', '\0');
    if (ends != 0) {
      size_t before_end = std::countr_zero(ends);
      used_ = at + before_end - block;
      return text + before_end;
    }
    at += kScanStep;
    text += kScanStep;
  }
}

inline void BlockWriter::end_line() {
  if (block_ && !failed_ && block_size_ - used_ >= 2) {
    block_[used_] = '\r';
    block_[used_ + 1] = '\n';
    used_ += 2;
    return;
  }
  write("\r\n", 2);
}
