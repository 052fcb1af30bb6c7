#include "licence/line_reader.h"

#include <bit>

#include "io/byte_scan.h"

namespace {

// The first carriage return or line feed in [from, end), or `end`: one pass for both, so
// each byte is looked at once, however the lines end. The last bytes are looked at one by
// one, as nothing past `end` may be read.
const char* find_line_end(const char* from, const char* end) {
  for (; end - from >= static_cast<ptrdiff_t>(kScanStep); from += kScanStep) {
    uint32_t found = either_byte(from, '\r', '\n');
    if (found != 0) return from + std::countr_zero(found);
  }
  while (from != end && *from != '\r' && *from != '\n') from++;
  return from;
}

}  // namespace

LineReader::LineReader(const char* text, size_t length) : begin_(text), end_(text + length) {}

bool LineReader::next(const char** line, size_t* length) {
  if (begin_ == end_) return false;
  take(find_line_end(begin_, end_), line, length);
  return true;
}

bool LineReader::next_whole(const char** line, size_t* length) {
  const char* line_end = find_line_end(begin_, end_);
  if (line_end == end_ || (*line_end == '\r' && line_end + 1 == end_)) return false;
  take(line_end, line, length);
  return true;
}

void LineReader::take(const char* line_end, const char** line, size_t* length) {
  *line = begin_;
  *length = line_end - begin_;
  begin_ = line_end;
  if (begin_ < end_) {
    if (*begin_ == '\r' && begin_ + 1 < end_ && begin_[1] == '\n') ++begin_;
    ++begin_;
  }
}

void LineReader::moved(ptrdiff_t distance) {
  begin_ += distance;
  end_ += distance;
}
