#include "io/block_writer.h"

#include <cstring>
#include <new>

#include "io/block_size.h"

BlockWriter::BlockWriter(FILE* stream)
    : stream_(stream),
      block_size_(run_block_size()),
      block_(new (std::nothrow) char[block_size_]),
      writing_(stream) {}

BlockWriter::BlockWriter(FILE* stream, WritingTurns* turns, size_t block_size)
    : stream_(stream),
      block_size_(block_size),
      block_(new (std::nothrow) char[block_size_]),
      turns_(turns),
      writing_(stream) {}

namespace {

// Handing a block to the writing thread costs a wake-up of each thread: worth it for long
// texts only, so the first blocks (8 MiB of the usual size) are written here.
constexpr int kBlocksBeforeThread = 128;
// From then on the blocks are this many times larger (1 MiB of the usual size), so that
// the wake-ups are few next to the bytes: they cost much on a virtual machine.
constexpr size_t kThreadBlockGrowth = 16;

}  // namespace

void BlockWriter::flush_block() {
  if (used_ == 0) return;
  // A chunk larger than the block writes it in its turn, and goes on writing in it.
  if (turns_) {
    take_turn();
    write_block_here();
    return;
  }
  if (blocks_written_here_ < kBlocksBeforeThread) {
    blocks_written_here_++;
    write_block_here();
    if (blocks_written_here_ == kBlocksBeforeThread) make_thread_blocks();
    return;
  }
  // The full block goes to the writing thread and the spare one, written by now, fills.
  // Without a spare block or a thread this one writes it.
  if (spare_ && writing_.hand_over(block_.get(), used_)) {
    block_.swap(spare_);
    if (writing_.has_failed()) failed_ = true;
    used_ = 0;
    return;
  }
  write_block_here();
}

// Goes on in two larger blocks, one filling while the thread writes the other; where
// there is no memory for them, in the one it has, written here.
void BlockWriter::make_thread_blocks() {
  size_t larger = block_size_ * kThreadBlockGrowth;
  std::unique_ptr<char[]> block(new (std::nothrow) char[larger]);
  spare_.reset(new (std::nothrow) char[larger]);
  if (!block || !spare_) {
    spare_.reset();
    return;
  }
  block_ = std::move(block);
  block_size_ = larger;
}

// The last block, and every block where no thread could take them: nothing more fills
// while it is written, so no thread is started for it, and small output never starts one.
void BlockWriter::write_block_here() {
  wait_for_writing();
  if (used_ > 0 && !failed_ && fwrite(block_.get(), 1, used_, stream_) != used_) failed_ = true;
  used_ = 0;
}

void BlockWriter::wait_for_writing() {
  if (!writing_.wait()) failed_ = true;
}

void BlockWriter::write(const char* data, size_t length) {
  if (failed_) return;
  // Without a block of our own (memory was short) the stream's buffer serves.
  if (!block_ || length >= block_size_) {
    if (turns_) take_turn();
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
  write_block_here();
  turns_->end_turn(!failed_);
  has_turn_ = false;
  return !failed_ && !turns_->has_failed();
}

FILE* BlockWriter::lend_stream() {
  write_block_here();
  return failed_ ? nullptr : stream_;
}

void BlockWriter::take_stream_back(bool written) {
  if (!written) failed_ = true;
}

bool BlockWriter::finish() {
  write_block_here();
  if (fflush(stream_) != 0 || ferror(stream_)) failed_ = true;
  return !failed_;
}
