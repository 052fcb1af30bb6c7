#include "run/line_reader.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "run/block_size.h"

LineReader::LineReader(FILE* stream) : stream_(stream), block_size_(run_block_size()) {}

// Moves the bytes not yet handed out to the front, growing the buffer when a line
// already fills it, so a block (and one byte more) fits behind them.
bool LineReader::make_room() {
  size_t pending = end_ - begin_;
  if (pending + block_size_ + 1 > capacity_) {
    size_t capacity = capacity_ ? capacity_ : block_size_ + 1;
    while (pending + block_size_ + 1 > capacity) capacity *= 2;
    std::unique_ptr<char[]> grown(new (std::nothrow) char[capacity]);
    if (!grown) return false;
    if (pending) memcpy(grown.get(), buffer_.get() + begin_, pending);
    buffer_ = std::move(grown);
    capacity_ = capacity;
  } else if (begin_ > 0) {
    memmove(buffer_.get(), buffer_.get() + begin_, pending);
  }
  no_line_feed_before_ = std::max(no_line_feed_before_, begin_) - begin_;
  no_carriage_return_before_ = std::max(no_carriage_return_before_, begin_) - begin_;
  begin_ = 0;
  end_ = pending;
  return true;
}

// Reads one more block behind the pending bytes. False when nothing more came; failure_
// then tells whether that was an error rather than the end of the input.
bool LineReader::fill() {
  if (at_end_) return false;
  if (!make_room()) {
    failure_ = Result::kOutOfMemory;
    return false;
  }
  size_t got = fread(buffer_.get() + end_, 1, block_size_, stream_);
  if (got < block_size_) {
    at_end_ = true;
    if (ferror(stream_)) failure_ = Result::kReadError;
  }
  if (failure_ == Result::kLine && memchr(buffer_.get() + end_, '\0', got)) {
    failure_ = Result::kNulByte;
  }
  end_ += got;
  return got > 0 && failure_ == Result::kLine;
}

// The position of the first `byte` at or after begin_ and before `limit`, or `limit`
// when there is none; `known_clear` remembers how far the pending bytes hold none.
size_t LineReader::find_next(char byte, size_t limit, size_t* known_clear) {
  size_t from = std::min(std::max(*known_clear, begin_), limit);
  if (from < limit && buffer_[from] != byte) {
    const char* found = static_cast<const char*>(memchr(&buffer_[from], byte, limit - from));
    from = found ? found - buffer_.get() : limit;
  }
  *known_clear = from;
  return from;
}

// The position of the first line end at or after begin_, or end_ when there is none yet.
// A carriage return behind the first line feed ends a later line, so it is sought no
// further than that.
size_t LineReader::find_line_end() {
  size_t line_feed = find_next('\n', end_, &no_line_feed_before_);
  return find_next('\r', line_feed, &no_carriage_return_before_);
}

LineReader::Result LineReader::next(char** line, size_t* length) {
  for (;;) {
    if (failure_ != Result::kLine) return failure_;
    if (after_carriage_return_ && begin_ < end_) {
      after_carriage_return_ = false;
      if (buffer_[begin_] == '\n') begin_++;
    }
    size_t line_end = find_line_end();
    if (line_end < end_) {
      after_carriage_return_ = buffer_[line_end] == '\r';
      buffer_[line_end] = '\0';
      *line = buffer_.get() + begin_;
      *length = line_end - begin_;
      begin_ = line_end + 1;
      return Result::kLine;
    }
    if (!fill()) {
      if (failure_ != Result::kLine) return failure_;
      if (begin_ == end_) return Result::kEnd;
      // The last line has no line end: the end of the input ends it. make_room left room
      // for one byte behind every block.
      buffer_[end_++] = '\n';
    }
  }
}
