// Buffered output in large blocks that remembers whether any write failed. Or one of
// several writers that gather the chunks of one text at once and write them in turn.
#pragma once

#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

#include "io/byte_scan.h"

// Turns at a stream for writers that gather the chunks of one text at once: chunk after
// chunk in the order of their numbers, from 0, each chunk's bytes by one writer.
class WritingTurns {
 public:
  // Waits until every chunk before `chunk` has been written. False once a write has
  // failed: nothing more need be written.
  bool wait_for_turn(int chunk);

  // Ends the turn of the chunk being written, which got to the stream whole or not.
  void end_turn(bool written);

  // True once a write has failed: the chunks still to come need not be gathered.
  bool has_failed() const { return failed_.load(std::memory_order_relaxed); }

 private:
  std::mutex mutex_;
  std::condition_variable turn_ended_;
  int next_chunk_ = 0;
  // Set under the mutex, so that no waiter misses it; read without it between chunks.
  std::atomic<bool> failed_ = false;
};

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
  void write_block();
  // Waits for the turn of the chunk in hand, unless it has it already.
  void take_turn();
  const char* write_to_line_end_slowly(const char* text);

  FILE* stream_;
  size_t block_size_;
  std::unique_ptr<char[]> block_;  // the block being filled
  size_t used_ = 0;
  bool failed_ = false;
  WritingTurns* turns_ = nullptr;  // when this writer takes turns at the stream
  int chunk_ = 0;                  // the chunk that it gathers then
  bool has_turn_ = false;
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
      flush_block();
      at = block;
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
