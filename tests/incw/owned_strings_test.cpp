/*
 * Checks two kinds of string helpers: bounded copy and append into a caller's buffer, and heap
 * strings owned through a char* target. A target starts as NULL, is filled by newstr, makestr or
 * addstr, and is freed and set back to NULL by freestr. newstr and makestr stop the program when
 * the target is not NULL, while addstr extends what is there. The fatal stops run in a child
 * process whose standard output goes to standard error, where the death tests read it.
 */
#include "incw/owned_strings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "tests/incw/stdout_to_stderr.h"

#include "incw/heap_size.h"

namespace {

struct CopyCase {
  const char* src;
  int max;
  const char* expected;
};

// A negative max counts as 0: no byte is copied, but the terminator is still written.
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
    // The guard byte moves with the result: "ab" plus two bytes of "xyz" puts the terminator at
    // index 4, so index 5 must still hold 'Z'.
    EXPECT_EQ(dst[strlen(c.expected) + 1], 'Z');
  }
}

TEST(CatstrTest, NullArgumentsDoNothing) {
  char dst[8] = "ab";
  catstr(dst, nullptr, 3);
  EXPECT_STREQ(dst, "ab");
  catstr(nullptr, "xyz", 3);
}

TEST(NewstrTest, StoresAnOwnedCopy) {
  const char source[] = "licence";
  char* owned = nullptr;
  EXPECT_EQ(newstr(&owned, source), owned);
  ASSERT_NE(owned, nullptr);
  EXPECT_NE(owned, source);
  EXPECT_STREQ(owned, "licence");
  freestr(&owned);
}

TEST(NewstrTest, EmptySourceGivesAnOwnedEmptyString) {
  char* owned = nullptr;
  ASSERT_NE(newstr(&owned, ""), nullptr);
  EXPECT_STREQ(owned, "");
  EXPECT_GE(heap_block_size(owned), 1);
  freestr(&owned);
}

TEST(NewstrTest, NullSourceAllocatesNothing) {
  char* owned = nullptr;
  EXPECT_EQ(newstr(&owned, nullptr), nullptr);
  EXPECT_EQ(owned, nullptr);
}

TEST(NewstrDeathTest, OccupiedTargetIsAFatalStop) {
  char existing[] = "x";
  char* owned = existing;
  EXPECT_EXIT(
      {
        send_stdout_to_stderr();
        newstr(&owned, "y");
      },
      ::testing::ExitedWithCode(0),
      ::testing::Eq(std::string("FATAL: non-NULL ptr in newstr()\n")));
}

struct MakeCase {
  unsigned len;
  int fill;
  std::string expected;  // every byte but the unset spare one
};

// Byte 0 ends the string, bytes 1 to len - 1 hold the fill and byte len is 0: len 5 gives a NUL,
// four '*' and a NUL. A len of 0 gives the same two bytes as 1. The lengths are spelled out
// because a literal alone would stop at its first NUL.
const MakeCase kMakeCases[] = {
    {0, 0x2A, std::string("\0\0", 2)},     {1, 0x2A, std::string("\0\0", 2)},
    {5, 0x2A, std::string("\0****\0", 6)}, {5, 0, std::string(6, '\0')},
    {3, 0x12B, std::string("\0++\0", 4)},  // only the low byte of the fill counts
};

TEST(MakestrTest, GivesAnEmptyStringWithRoomForLenCharacters) {
  for (const MakeCase& c : kMakeCases) {
    char* owned = nullptr;
    ASSERT_EQ(makestr(&owned, c.len, c.fill), owned);
    ASSERT_NE(owned, nullptr);
    EXPECT_EQ(std::string(owned, c.expected.size()), c.expected) << "len " << c.len;
    // The spare byte comes on top of those compared, so len 5 needs a block of at least 7.
    EXPECT_GE(heap_block_size(owned), static_cast<long long>(c.expected.size() + 1));
    freestr(&owned);
  }
}

TEST(MakestrDeathTest, OccupiedTargetIsAFatalStop) {
  char existing[] = "x";
  char* owned = existing;
  EXPECT_EXIT(
      {
        send_stdout_to_stderr();
        makestr(&owned, 4, 0);
      },
      ::testing::ExitedWithCode(0), ::testing::Eq(std::string("Non NULL call to makestr")));
}

struct AddCase {
  const char* start;  // NULL for an empty target
  const char* src;
  int limit;
  const char* expected;
  long long block_at_least;
};

// limit counts the bytes taken from src, not the whole result, and 0 or less takes them all. A new
// string must get limit + 3 bytes when a limit is given, even for a shorter source ("ab" with
// limit 5 needs 8), and otherwise its length + 1. An extended string needs the joined length + 2,
// so "abxy" needs 6.
const AddCase kAddCases[] = {
    {nullptr, "abcdef", 3, "abc", 6}, {nullptr, "abcdef", 0, "abcdef", 7},
    {nullptr, "ab", 5, "ab", 8},      {nullptr, "abcdef", -2, "abcdef", 7},
    {"ab", "xyz", 2, "abxy", 6},      {"ab", "xyz", 0, "abxyz", 7},
    {"ab", "xyz", 9, "abxyz", 7},     {"", "xyz", 0, "xyz", 5},
};

TEST(AddstrTest, CreatesOrExtendsTheTargetsString) {
  for (const AddCase& c : kAddCases) {
    char* owned = nullptr;
    if (c.start != nullptr) newstr(&owned, c.start);
    char* result = addstr(&owned, c.src, c.limit);
    EXPECT_EQ(result, owned);
    ASSERT_NE(owned, nullptr);
    EXPECT_STREQ(owned, c.expected) << c.src << " limit " << c.limit;
    EXPECT_GE(heap_block_size(owned), c.block_at_least);
    freestr(&owned);
  }
}

// The string made by makestr ends at byte 0, so "abc" goes over the start of the fill, and its
// terminator hides the '*' bytes that remain.
TEST(AddstrTest, AppendsToABufferFromMakestr) {
  char* owned = nullptr;
  makestr(&owned, 40, '*');
  addstr(&owned, "abc", 0);
  addstr(&owned, "def", 2);
  EXPECT_STREQ(owned, "abcde");
  freestr(&owned);
}

// Both sources leave the target and its block alone, but the results differ: an empty source gives
// the target's value, a null one gives NULL even when the target holds a string.
TEST(AddstrTest, EmptyOrNullSourceLeavesTheTargetAsItWas) {
  for (const char* start : {static_cast<const char*>(nullptr), "ab"}) {
    char* owned = nullptr;
    if (start != nullptr) newstr(&owned, start);
    char* before = owned;
    EXPECT_EQ(addstr(&owned, "", 3), before);  // the target's value, NULL included
    EXPECT_EQ(addstr(&owned, nullptr, 0), nullptr);
    EXPECT_EQ(owned, before);
    EXPECT_STREQ(owned ? owned : "(null)", start ? start : "(null)");
    freestr(&owned);
  }
}

TEST(FreestrTest, FreesAndClearsTheTarget) {
  char* owned = nullptr;
  newstr(&owned, "abc");
  EXPECT_EQ(freestr(&owned), 0);
  EXPECT_EQ(owned, nullptr);
  // The target is already NULL here, so a repeated call has nothing to free and still returns 0.
  EXPECT_EQ(freestr(&owned), 0);
  EXPECT_EQ(freestr(nullptr), 0);
}

struct FatalCase {
  const char* message;
  int code;
};

const FatalCase kFatalCases[] = {{"stop\nhere", 3}, {"", 0}, {nullptr, 0}};

TEST(FatalExitDeathTest, FlushesOutputWritesTheMessageUnchangedAndExitsWithTheCode) {
  for (const FatalCase& c : kFatalCases) {
    // "pending " may still sit in the output buffer when fatal_exit starts, so it must be flushed
    // to appear, and ahead of the message. A null message prints nothing; the test for it keeps
    // std::string from being built from NULL.
    std::string expected = std::string("pending ") + (c.message ? c.message : "");
    EXPECT_EXIT(
        {
          send_stdout_to_stderr();
          fputs("pending ", stdout);
          fatal_exit(c.message, c.code);
        },
        ::testing::ExitedWithCode(c.code), ::testing::Eq(expected));
  }
}

}  // namespace
