#include "run/block_writer.h"

#include <cstring>
#include <new>

#include "run/block_size.h"

BlockWriter::BlockWriter(FILE* stream)
    : stream_(stream),
      block_size_(run_block_size()),
      block_(new (std::nothrow) char[block_size_]) {}

BlockWriter::~BlockWriter() {
  wait_for_writing();
}

namespace {

// Writing a block beside costs a thread's start and end: worth it for long texts only, so
// the first blocks (8 MiB of the usual size) are written here.
constexpr int kBlocksBeforeBeside = 128;
// From then on the blocks are this many times larger (1 MiB of the usual size), so that
// the starts are few next to the bytes.
constexpr size_t kBesideBlockGrowth = 16;

}  // namespace

void BlockWriter::flush_block() {
  if (used_ == 0) return;
  if (blocks_written_here_ < kBlocksBeforeBeside) {
    blocks_written_here_++;
    write_block_here();
    if (blocks_written_here_ == kBlocksBeforeBeside) make_larger_blocks();
    return;
  }
  if (spare_) {
    write_block_beside();
  } else {
    write_block_here();
  }
}

// Goes on in two larger blocks, one filling while the other is written beside; where
// there is no memory for them, in the one it has, written here.
void BlockWriter::make_larger_blocks() {
  size_t larger = block_size_ * kBesideBlockGrowth;
  std::unique_ptr<char[]> block(new (std::nothrow) char[larger]);
  spare_.reset(new (std::nothrow) char[larger]);
  if (!block || !spare_) {
    spare_.reset();
    return;
  }
  block_ = std::move(block);
  block_size_ = larger;
}

// The full block is written beside, once the one before it is written, and the spare
// block fills meanwhile. Without memory for the task it is written here.
void BlockWriter::write_block_beside() {
  wait_for_writing();
  if (failed_) {
    used_ = 0;
    return;
  }
  const char* data = block_.get();
  size_t length = used_;
  writing_.reset(new (std::nothrow) TaskBeside(
      [this, data, length] { written_beside_ = fwrite(data, 1, length, stream_) == length; }));
  if (!writing_) {
    write_block_here();
    return;
  }
  block_.swap(spare_);
  used_ = 0;
}

// The last block, and every block of a short text: nothing more fills while it is
// written, so it is written here.
void BlockWriter::write_block_here() {
  wait_for_writing();
  if (used_ > 0 && !failed_ && fwrite(block_.get(), 1, used_, stream_) != used_) failed_ = true;
  used_ = 0;
}

void BlockWriter::wait_for_writing() {
  if (!writing_) return;
  writing_.reset();
  if (!written_beside_) failed_ = true;
}

void BlockWriter::write(const char* data, size_t length) {
  if (failed_) return;
  // Without a block of our own (memory was short) the stream's buffer serves.
  if (!block_ || length >= block_size_) {
    write_block_here();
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

bool BlockWriter::finish() {
  write_block_here();
  if (fflush(stream_) != 0 || ferror(stream_)) failed_ = true;
  return !failed_;
}
