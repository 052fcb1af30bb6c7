// Licence text found in any encoding an editor saves, whatever pieces it comes in.
#include "licence/licence_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

std::string utf16(const std::string& text, bool little_endian) {
  std::string units = little_endian ? "\xFF\xFE" : "\xFE\xFF";
  for (char c : text) units += little_endian ? std::string{c, '\0'} : std::string{'\0', c};
  return units;
}

// Whether the finder finds licence text in `bytes` fed in pieces of `piece` bytes, the
// first of them at least three bytes long, as the file is read.
bool found_in(const std::string& bytes, size_t piece) {
  LicenceTextFinder finder;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  bool found = false;
  size_t length = std::max(piece, size_t{3});
  for (size_t at = 0; at < bytes.size() && !found; at += length, length = piece) {
    found = finder.take(data + at, std::min(length, bytes.size() - at));
  }
  return found;
}

TEST(LicenceText, IsFoundInEveryEncodingAndOnlyAtALinesStart) {
  const struct {
    std::string text;
    bool found;
  } cases[] = {
      {"HOST h\nLICENSE a b\n", true},
      {"HOST h\r\nlicense a b\r\n", true},
      {"\xEF\xBB\xBFLICENSE a b\n", true},
      {"LICENSE", false},         // the blank is part of the word
      {"LICENSE\ta b\n", false},  // a TAB is not the blank
      {" LICENSE a b\n", false},  // not at the line's start
      {"keys\nAB001\nLICENSEE x\n", false},
      {"# LICENSE a\nmodule\n", false},
      {"", false},
  };
  for (const auto& c : cases) {
    for (size_t piece : {1, 2, 5, 4096}) {
      EXPECT_EQ(c.found, found_in(c.text, piece)) << c.text << " in pieces of " << piece;
      if (c.text.rfind("\xEF\xBB\xBF", 0) == 0) continue;
      for (bool little_endian : {true, false}) {
        EXPECT_EQ(c.found, found_in(utf16(c.text, little_endian), piece))
            << c.text << " as UTF-16, little endian " << little_endian << ", pieces of " << piece;
      }
    }
  }
}

// UTF-16 text read as bytes would show a NUL between its letters and no word: only its
// byte order mark tells.
TEST(LicenceText, Utf16WithoutAByteOrderMarkIsReadAsBytes) {
  std::string units = utf16("LICENSE a b\n", true).substr(2);
  EXPECT_FALSE(found_in(units, 4096));
}

}  // namespace
