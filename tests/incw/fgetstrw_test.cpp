/*
 * Checks fgetstr, which reads one line of a stream into a caller's buffer of max + 1 bytes and
 * tells by its result how the read ended. A table lists the text and result of successive calls on
 * one stream, so whatever one call leaves unread shows in the next. The other tests look at what a
 * row cannot show: the end-of-file flag, the stream's position, bytes behind a NUL, and the fatal
 * stop when a skip runs too long.
 */
#include "incw/fgetstrw.h"

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/incw/stdout_to_stderr.h"

namespace {

// A temporary stream holding exactly `bytes`, read from its start; closed at the end.
struct Stream {
  FILE* file;

  explicit Stream(const std::string& bytes) : file(tmpfile()) {
    if (file == nullptr) return;
    fwrite(bytes.data(), 1, bytes.size(), file);
    rewind(file);
  }
  ~Stream() {
    if (file != nullptr) fclose(file);
  }
};

// What one call stores (read as a C string) and returns.
struct Line {
  std::string text;
  int result;
};

// One fgetstr call with a buffer of exactly `max` + 1 bytes and a guard byte behind it.
Line read_line(FILE* file, int max, int tab_width, int skip_rest) {
  // Index max is for the terminator and index max + 1 for the guard: max 3 gives 5 bytes, with
  // text in 0 to 2. A max of 0 or less still needs room for the terminator, hence 2.
  std::vector<char> buffer(max > 0 ? max + 2 : 2, '#');
  int result = fgetstr(buffer.data(), max, file, tab_width, skip_rest);
  EXPECT_EQ(buffer.back(), '#') << "written past the buffer";
  return {buffer.data(), result};
}

struct ReadCase {
  const char* name;
  std::string bytes;
  int max;
  int tab_width;
  int skip_rest;
  std::vector<Line> calls;  // the results of successive calls
};

// A line end gives 10, nothing left to store gives -1, and a buffer filled without skip_rest gives
// its last byte, or 9 when a TAB's blanks filled it. With max 5 and width 8, "ab\tc\n" stores "ab"
// and three blanks; the other five are dropped and the next call starts at "c". A skip runs to a
// line feed, the end of the stream, or a 0xFF byte, which comes back as 255.
const ReadCase kReadCases[] = {
    {"crlf line", "abc\r\n", 10, 0, 0, {{"abc", 10}, {"", -1}}},
    {"cr inside", "a\rb\n", 10, 0, 0, {{"ab", 10}, {"", -1}}},
    {"last line without lf", "xyz", 10, 0, 0, {{"xyz", 10}, {"", -1}}},
    {"empty stream", "", 10, 0, 0, {{"", -1}}},
    {"only a cr", "\r", 10, 0, 0, {{"", -1}}},
    {"only crs before lf", "\r\r\n\n", 10, 0, 0, {{"", 10}, {"", 10}, {"", -1}}},
    {"tab as blanks", "a\tb\n", 10, 4, 0, {{"a    b", 10}}},
    {"tab kept", "a\tb\n", 10, 0, 0, {{"a\tb", 10}}},
    {"tab kept, negative width", "a\tb\n", 10, -2, 0, {{"a\tb", 10}}},
    {"blanks fill buffer", "ab\tc\n", 5, 8, 0, {{"ab   ", 9}, {"c", 10}}},
    {"blanks fill exactly", "\tx\n", 4, 4, 0, {{"    ", 9}, {"x", 10}}},
    {"long line split", "abcde\nnext\n", 3, 0, 0, {{"abc", 'c'}, {"de", 10}, {"nex", 'x'}}},
    {"long line skipped", "abcde\nnext\n", 3, 0, 1, {{"abc", 10}, {"nex", 10}, {"", -1}}},
    {"line of max bytes", "abc\nd\n", 3, 0, 0, {{"abc", 'c'}, {"", 10}, {"d", 10}}},
    {"line of max bytes, skip", "abc\nd\n", 3, 0, 1, {{"abc", 10}, {"d", 10}}},
    {"skip to end of stream", "abcdef", 3, 0, 1, {{"abc", 10}, {"", -1}}},
    {"skip ends at 0xff", "abcd\xFFxy\n", 3, 0, 1, {{"abc", 255}, {"xy", 10}}},
    {"0xff stored while reading", "\xFFz\n", 10, 0, 1, {{"\xFFz", 10}, {"", -1}}},
    {"nul ends the text, not the line",
     std::string("a\0b\nc\n", 6),
     10,
     0,
     0,
     {{"a", 10}, {"c", 10}}},
    {"max 0 reads nothing", "abc\n", 0, 0, 0, {{"", 0}, {"", 0}}},
    {"negative max reads nothing", "abc\n", -1, 0, 0, {{"", 0}}},
    {"max 0 skips a line", "abc\ndef\n", 0, 0, 1, {{"", 10}, {"", 10}, {"", -1}}},
    {"max 0 skip ends at 0xff",
     "ab\xFF"
     "cd\n",
     0,
     0,
     1,
     {{"", 255}, {"", 10}, {"", -1}}},
};

TEST(FgetstrTest, ReadsLinesAsTheTableSays) {
  for (const ReadCase& c : kReadCases) {
    Stream stream(c.bytes);
    ASSERT_NE(stream.file, nullptr);
    for (size_t call = 0; call < c.calls.size(); ++call) {
      Line line = read_line(stream.file, c.max, c.tab_width, c.skip_rest);
      EXPECT_EQ(line.text, c.calls[call].text) << c.name << ", call " << call + 1;
      EXPECT_EQ(line.result, c.calls[call].result) << c.name << ", call " << call + 1;
    }
  }
}

// The result is the same 10 that a line feed gives; at this point only the end-of-file flag tells
// the two apart.
TEST(FgetstrTest, LastLineWithoutLineFeedSetsEndOfFile) {
  Stream stream("xyz");
  ASSERT_NE(stream.file, nullptr);
  EXPECT_EQ(read_line(stream.file, 10, 0, 0).result, 10);
  EXPECT_NE(feof(stream.file), 0);
}

// A C string would end at the NUL, so four raw bytes are compared: 'b' still lands at index 2 and
// the terminator at 3.
TEST(FgetstrTest, NulByteIsStored) {
  Stream stream(std::string("a\0b\n", 4));
  ASSERT_NE(stream.file, nullptr);
  char buffer[11];
  EXPECT_EQ(fgetstr(buffer, 10, stream.file, 0, 0), 10);
  EXPECT_EQ(std::string(buffer, 4), std::string("a\0b\0", 4));
}

// skip_rest is 1 here, yet the position stays 0: a null buffer ends the call before any skipping.
TEST(FgetstrTest, NullBufferReadsNothing) {
  Stream stream("abc\n");
  ASSERT_NE(stream.file, nullptr);
  EXPECT_EQ(fgetstr(nullptr, 10, stream.file, 0, 1), 0);
  EXPECT_EQ(ftell(stream.file), 0);
}

TEST(FgetstrTest, MaxZeroWithoutSkipLeavesTheStreamAlone) {
  Stream stream("abc\n");
  ASSERT_NE(stream.file, nullptr);
  char buffer[] = "old";
  EXPECT_EQ(fgetstr(buffer, 0, stream.file, 0, 0), 0);
  EXPECT_EQ(std::string(buffer, 3), std::string("\0ld", 3));
  EXPECT_EQ(ftell(stream.file), 0);
}

const int kSkipGuard = 200000;

std::string line_with_letters_past_abc(int letters) {
  return "abc" + std::string(letters, 'x') + "\nnext\n";
}

// With 199999 letters past the three stored, the line feed is byte 200000 of the skip and still
// ends it quietly; one letter more is the fatal case below.
TEST(FgetstrTest, SkipsJustUnderTheGuardQuietly) {
  Stream stream(line_with_letters_past_abc(kSkipGuard - 1));
  ASSERT_NE(stream.file, nullptr);
  Line first = read_line(stream.file, 3, 0, 1);
  EXPECT_EQ(first.text, "abc");
  EXPECT_EQ(first.result, 10);
  EXPECT_EQ(read_line(stream.file, 10, 0, 1).text, "next");
}

// EXPECT_EXIT matches the child's standard error, so standard output is sent there first. The exit
// code is 0 despite the fatal stop, which leaves the message to tell it from a normal exit.
TEST(FgetstrDeathTest, SkippingARunawayLineIsAFatalStop) {
  for (int letters : {kSkipGuard, 250000}) {
    Stream stream(line_with_letters_past_abc(letters));
    ASSERT_NE(stream.file, nullptr);
    EXPECT_EXIT(
        {
          send_stdout_to_stderr();
          read_line(stream.file, 3, 0, 1);
        },
        ::testing::ExitedWithCode(0),
        ::testing::Eq(std::string("Fatal loop error in d:\\incw\\fgetstrw:fgetstr()\n")))
        << letters << " letters";
  }
}

}  // namespace
