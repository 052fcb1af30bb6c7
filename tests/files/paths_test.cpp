/*
 * Checks the path helpers by calling them on fixed inputs, mostly from tables of cases. No file is
 * opened: the paths are plain text, and only the full_path tests depend on the current folder.
 * full_path gives its answer in a caller's field of kPathBytes + 1 bytes, and an empty field means
 * failure.
 */
#include "files/paths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "run/settings.h"
#include "tests/cli/cli_harness.h"

namespace {

// The closing zero counts as a character one past the text, so '\0' is found at 1 in "" and at 4
// in "abc". 0 means not found, also for a null text.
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
  // EXPECT_EQ compares the two pointers, not the text, so an equal copy would fail here.
  EXPECT_EQ(path, strip_ext(path));
}

TEST(FullPath, IsEmptyForNoNameOrOneTooLong) {
  char field[kPathBytes + 1];
  EXPECT_STREQ("", full_path(nullptr, field));
  EXPECT_STREQ("", full_path("", field));
  std::string long_name(kPathLength, 'x');
  EXPECT_STREQ("", full_path(long_name.c_str(), field));
}

TEST(FullPath, ResolvesDotsAgainstTheCurrentFolder) {
  char plain[kPathBytes + 1];
  char dotted[kPathBytes + 1];
  full_path("lic.lic", plain);
  full_path("./sub/../lic.lic", dotted);
  // Two failed calls would leave two empty, equal fields, so this must hold before the comparison
  // means anything.
  EXPECT_STRNE("", plain);
  EXPECT_STREQ(plain, dotted);
  // "lic.lic" has 7 characters, so the eighth from the end is the separator before it.
  EXPECT_TRUE(is_path_separator(plain[strlen(plain) - 8]));
}

TEST(SamePath, IgnoresLetterCaseOnWindowsOnly) {
  struct Case {
    const char* a;
    const char* b;
    bool same_on_windows;
    bool same_elsewhere;
  } cases[] = {
      {"C:\\LIC\\SITE.LIC", "C:\\LIC\\SITE.LIC", true, true},
      {"C:\\LIC\\SITE.LIC", "c:\\lic\\site.lic", true, false},
      {"/work/Site.BAK", "/work/site.bak", true, false},
      {"C:\\LIC\\SITE.LIC", "C:\\LIC\\SITE.BAK", false, false},
      {"C:\\LIC\\SITE.LIC", "C:\\LIC\\SITE.LIC2", false, false},
      // Only A to Z fold: "[" lies between the capitals and the small letters.
      {"/work/A[", "/work/a{", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(kWindows ? c.same_on_windows : c.same_elsewhere, same_path(c.a, c.b))
        << c.a << " vs " << c.b;
  }
}

}  // namespace
