#include "io/block_writer.h"

#include <cstring>
#include <new>

#include "io/block_size.h"

BlockWriter::BlockWriter(FILE* stream)
    : stream_(stream),
      block_size_(run_block_size()),
      block_(new (std::nothrow) char[block_size_]) {}

BlockWriter::BlockWriter(FILE* stream, WritingTurns* turns, size_t block_size)
    : stream_(stream),
      block_size_(block_size),
      block_(new (std::nothrow) char[block_size_]),
      turns_(turns) {}

// A chunk larger than the block writes it in its turn, and goes on writing in it.
void BlockWriter::flush_block() {
  if (used_ == 0) return;
  if (turns_) take_turn();
  write_block();
}

void BlockWriter::write_block() {
  if (used_ > 0 && !failed_ && fwrite(block_.get(), 1, used_, stream_) != used_) failed_ = true;
  used_ = 0;
}

void BlockWriter::write(const char* data, size_t length) {
  if (failed_) return;
  // Without a block of our own (memory was short) the stream's buffer serves.
  if (!block_ || length >= block_size_) {
    if (turns_) take_turn();
    write_block();
    if (!failed_ && fwrite(data, 1, length, stream_) != length) failed_ = true;
    return;
  }
  if (used_ + length > block_size_) flush_block();
  memcpy(block_.get() + used_, data, length);
  used_ += length;
}

void BlockWriter::write_line(const char* text, size_t length) {
  // Most lines fit in the block as they come: one copy, and the line end behind it.
  if (block_ && !failed_ && length + 2 <= block_size_ - used_) {
    char* at = block_.get() + used_;
    memcpy(at, text, length);
    at[length] = '\r';
    at[length + 1] = '\n';
    used_ += length + 2;
    return;
  }
  write(text, length);
  write("\r\n", 2);
}

const char* BlockWriter::write_to_line_end_slowly(const char* text) {
  size_t length = strcspn(text, "\n");
  write(text, length);
  return text + length;
}

void BlockWriter::take_turn() {
  if (has_turn_) return;
  has_turn_ = true;
  if (!turns_->wait_for_turn(chunk_)) failed_ = true;
}

void BlockWriter::begin_chunk(int chunk) {
  chunk_ = chunk;
  has_turn_ = false;
}

bool BlockWriter::end_chunk() {
  take_turn();
  write_block();
  turns_->end_turn(!failed_);
  has_turn_ = false;
  return !failed_ && !turns_->has_failed();
}

FILE* BlockWriter::lend_stream() {
  write_block();
  return failed_ ? nullptr : stream_;
}

void BlockWriter::take_stream_back(bool written) {
  if (!written) failed_ = true;
}

bool BlockWriter::finish() {
  write_block();
  if (fflush(stream_) != 0 || ferror(stream_)) failed_ = true;
  return !failed_;
}

bool WritingTurns::wait_for_turn(int chunk) {
  std::unique_lock lock(mutex_);
  turn_ended_.wait(lock, [&] { return next_chunk_ == chunk || failed_; });
  return !failed_;
}

void WritingTurns::end_turn(bool written) {
  {
    std::lock_guard lock(mutex_);
    if (!written) failed_ = true;
    next_chunk_++;
  }
  turn_ended_.notify_all();
}
