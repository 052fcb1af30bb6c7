// Windows takes a path's length in UTF-16 units, whatever the bytes of its UTF-8: the
// limit that the run holds paths to is counted the same way.
#include <gtest/gtest.h>

#include <string>

#include "files/paths.h"

namespace {

std::string repeated(const std::string& text, int times) {
  std::string result;
  for (int i = 0; i < times; i++) result += text;
  return result;
}

TEST(PathLength, CountsUtf16UnitsNotBytes) {
  struct Case {
    const char* what;
    std::string path;
    int length;
  } cases[] = {
      {"ASCII", "C:\\site.lic", 11},
      {"accented, two bytes a letter", "C:\\caf\xc3\xa9.lic", 11},
      {"Cyrillic, two bytes a letter", "C:\\" + repeated("\xd0\xb4", 256), kLongestPath},
      {"CJK, three bytes a letter", "C:\\" + repeated("\xe8\xa8\xb1", 256), kLongestPath},
      {"beyond the first 65,536: a UTF-16 pair", "C:\\\xf0\x9f\x94\x91", 5},
      {"empty", "", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.length, path_length(c.path.c_str())) << c.what;
}

// A path within the limit, however it is written, fits a path field.
TEST(PathLength, APathWithinTheLimitFitsAField) {
  for (const std::string& letter : {std::string("\xe8\xa8\xb1"), std::string("\xff")}) {
    std::string path = repeated(letter, kPathLength);
    EXPECT_LE(path_length(path.c_str()), kPathLength);
    EXPECT_LE(path.size(), static_cast<size_t>(kPathBytes));
    path += letter;
    EXPECT_GT(path_length(path.c_str()), kPathLength);
  }
}

}  // namespace
