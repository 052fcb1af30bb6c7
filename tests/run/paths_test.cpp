/*
 * Checks three path helpers, each also with null and empty text: a character's last position, a
 * path without its extension, and a full path written into the caller's buffer.
 */
#include "run/paths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "run/settings.h"

namespace {

// Zero means not found, so positions count from one. The terminating NUL can be found too: in
// "abc" it stands at 4.
TEST(Lastpos, FindsTheLastOccurrenceCountingFromOne) {
  struct Case {
    const char* text;
    char c;
    int position;
  } cases[] = {
      {nullptr, 'a', 0}, {"", 'a', 0},    {"", '\0', 1},    {"abc", '\0', 4},
      {"a.b.c", '.', 4}, {"abc", 'x', 0}, {".abc", '.', 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.position, lastpos(c.text, c.c)) << (c.text ? c.text : "null") << " " << c.c;
  }
}

TEST(StripExt, DropsOnlyTheFileNamesExtension) {
  struct Case {
    const char* path;
    const char* stem;
  } cases[] = {
      {"/work/lic.lic", "/work/lic"},
      {"/work/lic", "/work/lic"},
      {"/work/a.b.lic", "/work/a.b"},
      {"/data.old/lic", "/data.old/lic"},  // a dot in a folder name is no extension
      {"/data.old/lic.x", "/data.old/lic"},
      {"lic.", "lic"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.stem, strip_ext(c.path)) << c.path;
  EXPECT_EQ(nullptr, strip_ext(nullptr));
}

TEST(StripExt, ReturnsThePathItselfWhenThereIsNoExtension) {
  const char* path = "/work/lic";
  // Both sides are const char*, so this compares addresses, not text.
  EXPECT_EQ(path, strip_ext(path));
}

TEST(FullPath, IsEmptyForNoNameOrOneTooLong) {
  char field[kPathLength + 1];
  EXPECT_STREQ("", full_path(nullptr, field));
  EXPECT_STREQ("", full_path("", field));
  // kPathLength characters are already too long, though field could hold them and their NUL.
  std::string long_name(kPathLength, 'x');
  EXPECT_STREQ("", full_path(long_name.c_str(), field));
}

TEST(FullPath, ResolvesDotsAgainstTheCurrentFolder) {
  char plain[kPathLength + 1];
  char dotted[kPathLength + 1];
  full_path("lic.lic", plain);
  full_path("./sub/../lic.lic", dotted);
  EXPECT_STRNE("", plain);
  EXPECT_STREQ(plain, dotted);
  // "lic.lic" has 7 characters, so the eighth from the end is the separator before it.
  EXPECT_TRUE(is_path_separator(plain[strlen(plain) - 8]));
}

}  // namespace
