// Buffered output in large blocks: the text gathered into a block, each full block handed
// on whole to where the text goes, and whether any of it failed to get there remembered.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "io/byte_scan.h"

// Where a block writer's blocks go.
class BlockSink {
 public:
  // Hands on `length` bytes. False when they did not all get where they go.
  virtual bool put(const char* data, size_t length) = 0;

 protected:
  ~BlockSink() = default;
};

// A stream as where blocks go. Once a write to it has failed it takes nothing more, so
// nothing written after a lost block can reach it.
class StreamSink final : public BlockSink {
 public:
  explicit StreamSink(FILE* stream) : stream_(stream) {}

  bool put(const char* data, size_t length) override;

  // Flushes the stream. True when every byte handed on got to it.
  bool finish();

 private:
  FILE* stream_;
  bool failed_ = false;
};

class BlockWriter {
 public:
  // Gathers the text in blocks of run_block_size() bytes, or of `block_size`, for `sink`.
  explicit BlockWriter(BlockSink* sink);
  BlockWriter(BlockSink* sink, size_t block_size);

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

  // Hands every byte so far on to the sink. True when all that was written here got
  // there.
  bool flush();

  // Where the blocks go: other writers may hand text to it too, once this one is flushed.
  BlockSink* sink() const { return sink_; }

  // Another writer's text did not all get to the sink: nothing more goes there from here,
  // and flush says so.
  void abandon() { failed_ = true; }

  // False when there was no memory for a block: every write then goes to the sink as it
  // comes.
  bool has_block() const { return block_ != nullptr; }

 private:
  void write_block();
  const char* write_to_line_end_slowly(const char* text);

  BlockSink* sink_;
  size_t block_size_;
  std::unique_ptr<char[]> block_;  // the block being filled
  size_t used_ = 0;
  bool failed_ = false;
};

// Defined here, as it runs for every line written: copying kScanStep bytes at a time while
// looking for the line's end among them costs less than finding the end first and
// copying then, and a call would cost as much again.
inline const char* BlockWriter::write_to_line_end(const char* text) {
  static_assert(kReadPast >= kScanStep);
  // A block too small for a step and a line end (or none, or a failed write) takes the
  // plain way.
  if (!block_ || failed_ || block_size_ < 2 * kScanStep) return write_to_line_end_slowly(text);
  char* block = block_.get();
  char* at = block + used_;
  char* last_step = block + block_size_ - kScanStep;
  for (;;) {
    if (at > last_step) {
      used_ = at - block;
      write_block();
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
