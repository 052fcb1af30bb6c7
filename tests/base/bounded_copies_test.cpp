#include "base/bounded_copies.h"

#include <cstring>

#include <gtest/gtest.h>

namespace {

struct CopyCase {
  const char* src;
  int max;
  const char* expected;
};

const CopyCase kCopyCases[] = {
    {"abc", 0, ""},    {"abc", -1, ""},    {"abc", 2, "ab"},
    {"abc", 3, "abc"}, {"abc", 10, "abc"}, {"", 5, ""},
};

TEST(CopystrTest, CopiesAtMostMaxBytesAndTerminates) {
  for (const CopyCase& c : kCopyCases) {
    char dst[16];
    memset(dst, 'Z', sizeof dst);
    EXPECT_EQ(copystr(dst, c.src, c.max), dst);
    EXPECT_STREQ(dst, c.expected) << c.src << " max " << c.max;
    // Nothing is written past the terminator.
    EXPECT_EQ(dst[strlen(c.expected) + 1], 'Z') << c.src << " max " << c.max;
  }
}

TEST(CopystrTest, NullSourceWritesNothing) {
  char dst[] = "keep";
  EXPECT_EQ(copystr(dst, nullptr, 3), dst);
  EXPECT_STREQ(dst, "keep");
  EXPECT_EQ(copystr(nullptr, "abc", 3), nullptr);
}

struct CatCase {
  const char* dst;
  const char* src;
  int max;
  const char* expected;
};

const CatCase kCatCases[] = {
    {"ab", "xyz", 2, "abxy"},  {"ab", "xyz", 0, "ab"}, {"ab", "xyz", -3, "ab"},
    {"ab", "xyz", 9, "abxyz"}, {"", "xyz", 3, "xyz"},  {"ab", "", 4, "ab"},
};

TEST(CatstrTest, AppendsAtMostMaxBytes) {
  for (const CatCase& c : kCatCases) {
    char dst[16];
    memset(dst, 'Z', sizeof dst);
    strcpy(dst, c.dst);
    catstr(dst, c.src, c.max);
    EXPECT_STREQ(dst, c.expected) << c.dst << " + " << c.src << " max " << c.max;
    EXPECT_EQ(dst[strlen(c.expected) + 1], 'Z');
  }
}

TEST(CatstrTest, NullArgumentsDoNothing) {
  char dst[8] = "ab";
  catstr(dst, nullptr, 3);
  EXPECT_STREQ(dst, "ab");
  catstr(nullptr, "xyz", 3);
}

}  // namespace
