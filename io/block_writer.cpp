#include "io/block_writer.h"

#include <cstring>
#include <new>

#include "io/block_size.h"

bool StreamSink::put(const char* data, size_t length) {
  if (!failed_ && fwrite(data, 1, length, stream_) != length) failed_ = true;
  return !failed_;
}

bool StreamSink::finish() {
  if (fflush(stream_) != 0 || ferror(stream_)) failed_ = true;
  return !failed_;
}

BlockWriter::BlockWriter(BlockSink* sink) : BlockWriter(sink, run_block_size()) {}

BlockWriter::BlockWriter(BlockSink* sink, size_t block_size)
    : sink_(sink), block_size_(block_size), block_(new (std::nothrow) char[block_size_]) {}

void BlockWriter::write_block() {
  if (used_ > 0 && !failed_ && !sink_->put(block_.get(), used_)) failed_ = true;
  used_ = 0;
}

void BlockWriter::write(const char* data, size_t length) {
  if (failed_) return;
  // Without a block of our own (memory was short) each write goes on as it comes.
  if (!block_ || length >= block_size_) {
    write_block();
    if (!failed_ && !sink_->put(data, length)) failed_ = true;
    return;
  }
  if (used_ + length > block_size_) write_block();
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

bool BlockWriter::flush() {
  write_block();
  return !failed_;
}
