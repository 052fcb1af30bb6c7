#include "licence/licence_text.h"

#include "base/ascii_case.h"

size_t LicenceTextFinder::take_byte_order_mark(const unsigned char* start, size_t length) {
  encoding_ = Encoding::kBytes;
  if (length >= 3 && start[0] == 0xEF && start[1] == 0xBB && start[2] == 0xBF) return 3;
  if (length >= 2 && start[0] == 0xFF && start[1] == 0xFE) {
    encoding_ = Encoding::kUtf16LittleEndian;
    return 2;
  }
  if (length >= 2 && start[0] == 0xFE && start[1] == 0xFF) {
    encoding_ = Encoding::kUtf16BigEndian;
    return 2;
  }
  return 0;
}

void LicenceTextFinder::take_character(unsigned character) {
  static const char kWord[] = "LICENSE ";
  if (character == '\n' || character == '\r') {
    matched_ = 0;
  } else if (matched_ < kWordLength && character < 0x80 &&
             fold_letter(static_cast<unsigned char>(character)) == fold_letter(kWord[matched_])) {
    found_ = found_ || ++matched_ == kWordLength;
  } else {
    matched_ = kNoMatch;
  }
}

bool LicenceTextFinder::take(const unsigned char* bytes, size_t length) {
  size_t from = encoding_ == Encoding::kUnknown ? take_byte_order_mark(bytes, length) : 0;
  for (size_t i = from; i < length && !found_; i++) {
    if (encoding_ == Encoding::kBytes) {
      take_character(bytes[i]);
    } else if (pending_ < 0) {
      pending_ = bytes[i];
    } else {
      unsigned first = static_cast<unsigned>(pending_), second = bytes[i];
      pending_ = -1;
      take_character(encoding_ == Encoding::kUtf16LittleEndian ? first | second << 8
                                                               : first << 8 | second);
    }
  }
  return found_;
}
