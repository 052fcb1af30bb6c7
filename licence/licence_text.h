// Whether a text holds licence text, whatever encoding an editor saved it in: a line that
// starts "LICENSE ", in any letter case, as bytes after a UTF-8 byte order mark or none,
// or as UTF-16 text in either byte order, told by its byte order mark.
#pragma once

#include <cstddef>

class LicenceTextFinder {
 public:
  // Takes the next `length` bytes of the text; the first piece tells the encoding, so it
  // holds the text's first three bytes or all of it. True once such a line has come.
  bool take(const unsigned char* bytes, size_t length);

 private:
  enum class Encoding { kUnknown, kBytes, kUtf16LittleEndian, kUtf16BigEndian };

  // How many bytes the byte order mark at the text's start takes, the encoding noted.
  size_t take_byte_order_mark(const unsigned char* start, size_t length);
  // Takes the next character: a byte, or a 16-bit unit of UTF-16 text.
  void take_character(unsigned character);

  static constexpr size_t kWordLength = 8;  // "LICENSE "
  static constexpr size_t kNoMatch = static_cast<size_t>(-1);
  Encoding encoding_ = Encoding::kUnknown;
  int pending_ = -1;    // the first byte of a UTF-16 unit split between pieces; -1: none
  size_t matched_ = 0;  // how much of the word the current line starts with
  bool found_ = false;
};
