// Buffered output in large blocks that remembers whether any write failed. Once a block
// is full, a thread of its own writes it while the next one fills. Or one of several
// writers that gather the chunks of one text at once and write them in turn.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "io/byte_scan.h"
#include "io/writing_thread.h"

class BlockWriter {
 public:
  // Writes to `stream` in blocks of run_block_size() bytes.
  explicit BlockWriter(FILE* stream);

  // Writes chunks of a text that other writers gather at the same time, each in its turn
  // as `turns` tells, through a block of `block_size` bytes: a chunk that fits in the
  // block waits for its turn only when whole, so that it gathers while the others write.
  BlockWriter(FILE* stream, WritingTurns* turns, size_t block_size);

  // Starts gathering chunk `chunk` (numbered as `turns` counts them).
  void begin_chunk(int chunk);

  // Waits for the chunk's turn, writes what is left of it and ends the turn. False once a
  // write (of any of the writers) has failed.
  bool end_chunk();

  // Writes every byte so far to the stream, unflushed, and lends it out to other writers:
  // null when a write has failed. Until it is given back nothing more may be written here.
  FILE* lend_stream();

  // Takes the stream back, with whether the writers got every byte to it.
  void take_stream_back(bool written);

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
  void make_thread_blocks();
  // Waits for the turn of the chunk in hand, unless it has it already.
  void take_turn();
  // Takes the stream back from the writing thread, and its failures.
  void wait_for_writing();
  const char* write_to_line_end_slowly(const char* text);

  FILE* stream_;
  size_t block_size_;
  std::unique_ptr<char[]> block_;  // the block being filled
  std::unique_ptr<char[]> spare_;  // the block being written, made when the thread starts
  size_t used_ = 0;
  int blocks_written_here_ = 0;  // full blocks written by this thread, before the writing thread's
  bool failed_ = false;
  WritingTurns* turns_ = nullptr;  // when this writer takes turns at the stream
  int chunk_ = 0;                  // the chunk that it gathers then
  bool has_turn_ = false;
  WritingThread writing_;  // last, so that it stops before the blocks go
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
