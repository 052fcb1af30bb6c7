#include "run/line_reader.h"

#include <cstring>
#include <new>

namespace {

// Compacts [begin, end) in place without its carriage returns; returns the new end.
char* drop_carriage_returns(char* begin, char* end) {
  char* out = static_cast<char*>(memchr(begin, '\r', end - begin));
  if (!out) return end;
  for (char* in = out; in < end; in++) {
    if (*in != '\r') *out++ = *in;
  }
  return out;
}

}  // namespace

// Moves the bytes not yet handed out to the front, growing the buffer when a line
// already fills it, so a block of kBlockSize (and a line feed) fits behind them.
bool LineReader::make_room() {
  size_t pending = end_ - begin_;
  if (pending + kBlockSize + 1 > capacity_) {
    size_t capacity = capacity_ ? capacity_ : kBlockSize + 1;
    while (pending + kBlockSize + 1 > capacity) capacity *= 2;
    std::unique_ptr<char[]> grown(new (std::nothrow) char[capacity]);
    if (!grown) return false;
    if (pending) memcpy(grown.get(), buffer_.get() + begin_, pending);
    buffer_ = std::move(grown);
    capacity_ = capacity;
  } else if (begin_ > 0) {
    memmove(buffer_.get(), buffer_.get() + begin_, pending);
  }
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
  size_t got = fread(buffer_.get() + end_, 1, kBlockSize, stream_);
  if (got < kBlockSize) {
    at_end_ = true;
    if (ferror(stream_)) failure_ = Result::kReadError;
  }
  if (failure_ == Result::kLine && memchr(buffer_.get() + end_, '\0', got)) {
    failure_ = Result::kNulByte;
  }
  end_ += got;
  return got > 0 && failure_ == Result::kLine;
}

LineReader::Result LineReader::next(char** line, size_t* length) {
  size_t searched = 0;  // pending bytes known to hold no line feed
  for (;;) {
    if (failure_ != Result::kLine) return failure_;
    char* begin = buffer_.get() + begin_;
    size_t pending = end_ - begin_;
    char* newline =
        pending ? static_cast<char*>(memchr(begin + searched, '\n', pending - searched)) : nullptr;
    if (newline) {
      char* line_end = drop_carriage_returns(begin, newline);
      *line_end = '\0';
      *line = begin;
      *length = line_end - begin;
      begin_ = newline + 1 - buffer_.get();
      return Result::kLine;
    }
    searched = pending;
    if (!fill()) {
      if (failure_ != Result::kLine) return failure_;
      // The last line has no line feed: the end of the input ends it, if anything but
      // carriage returns is left. make_room left room for one byte behind every block.
      char* rest = buffer_.get() + begin_;
      end_ = drop_carriage_returns(rest, buffer_.get() + end_) - buffer_.get();
      if (end_ == begin_) return Result::kEnd;
      buffer_[end_++] = '\n';
      searched = 0;
    }
  }
}
