#include "run/line_reader.h"

#include <cstring>

namespace {

// The first line feed in [from, end), or `end`.
const char* find_line_feed(const char* from, const char* end) {
  if (from == end) return end;
  const void* found = memchr(from, '\n', end - from);
  return found ? static_cast<const char*>(found) : end;
}

}  // namespace

LineReader::LineReader(const char* text, size_t length)
    : begin_(text), end_(text + length), next_line_feed_(find_line_feed(text, end_)) {}

bool LineReader::next(const char** line, size_t* length) {
  if (begin_ == end_) return false;
  if (next_line_feed_ < begin_) next_line_feed_ = find_line_feed(begin_, end_);
  // A carriage return behind the first line feed ends a later line, so it is sought no
  // further than that.
  const char* carriage_return =
      static_cast<const char*>(memchr(begin_, '\r', next_line_feed_ - begin_));
  const char* line_end = carriage_return ? carriage_return : next_line_feed_;
  *line = begin_;
  *length = line_end - begin_;
  begin_ = line_end;
  if (begin_ < end_) {
    if (*begin_ == '\r' && begin_ + 1 < end_ && begin_[1] == '\n') ++begin_;
    ++begin_;
  }
  return true;
}

void LineReader::moved(ptrdiff_t distance) {
  begin_ += distance;
  end_ += distance;
  next_line_feed_ += distance;
}
