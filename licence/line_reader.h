// Splits text held in memory into lines: the run's line reader. It keeps each line whole
// and unchanged, whatever its length (no buffer of a fixed size cuts it into pieces, no
// carriage return is dropped), and ends it at LF, CR LF or a lone CR. It reads the text where it
// lies and writes nothing, so the reading stage can rewrite the lines it has been given in the same
// buffer.
#pragma once

#include <cstddef>

class LineReader {
 public:
  // Reads the `length` bytes at `text`.
  LineReader(const char* text, size_t length);

  // Gives the next line: `*line` points at its first byte in the text, `*length` bytes
  // long. A line ends at a line feed, a carriage return and line feed, or a carriage
  // return alone, so a line never holds either byte; everything else (a TAB among it) is
  // kept as it stands. The text's last line may end at its end instead. False once the
  // text has no bytes left.
  bool next(const char** line, size_t* length);

  // As next, but only a line whose end is known while the text is still coming: false,
  // with nothing taken, for a line that runs to the text's end or ends at its last byte
  // in a carriage return (a line feed may follow it).
  bool next_whole(const char** line, size_t* length);

  // The text has grown: it now ends at `end`, further on than before.
  void extend_to(const char* end) { end_ = end; }

  // Where the next line starts, and where the text ends.
  const char* position() const { return begin_; }
  const char* end() const { return end_; }

  // The text from position() on now lies `distance` bytes further on.
  void moved(ptrdiff_t distance);

 private:
  // Hands out the line from begin_ to `line_end` and steps past its line end.
  void take(const char* line_end, const char** line, size_t* length);

  const char* begin_;  // the bytes not yet handed out are [begin_, end_)
  const char* end_;
};
