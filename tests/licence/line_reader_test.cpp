#include "licence/line_reader.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/licence/licence_model.h"

namespace {

std::vector<std::string> read_all(const std::string& bytes) {
  LineReader reader(bytes.data(), bytes.size());
  std::vector<std::string> lines;
  const char* line;
  size_t length;
  while (reader.next(&line, &length)) lines.emplace_back(line, length);
  return lines;
}

TEST(LineReader, EndsALineAtALineFeedACarriageReturnOrBoth) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"abc\r\n", {"abc"}},
      {"old\rmac\r", {"old", "mac"}},
      {"a\rb\n\nc", {"a", "b", "", "c"}},
      {"x\r\r\ny\n", {"x", "", "y"}},
      {"a\n\rb", {"a", "", "b"}},
      {"\r\r", {"", ""}},
      {"\ttab\there\t\r\n", {"\ttab\there\t"}},
      {std::string(3 << 20, 'x') + "\r\nz", {std::string(3 << 20, 'x'), "z"}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.lines, read_all(c.bytes)) << c.bytes.substr(0, 20);
}

// Every kind of line end at every place, long lines and long runs of one kind of line end
// among them.
TEST(LineReader, ReadsTheLinesOfAnyText) {
  std::mt19937 random(7);
  const char kBytes[] = "ab \t\r\n\xff";
  for (int round = 0; round < 600; round++) {
    std::string bytes;
    int size = random() % (round < 500 ? 64 : 5000);
    for (int i = 0; i < size; i++) {
      int kind = random() % 50;
      bytes += kind == 0   ? std::string(random() % 900, 'L')
               : kind == 1 ? std::string(random() % 900, '\r')
                           : std::string(1, kBytes[random() % 7]);
    }
    EXPECT_EQ(split_lines(bytes), read_all(bytes)) << "round " << round;
  }
}

// The reading stage moves the text that is not read yet while it reads.
TEST(LineReader, FollowsTheTextWhereItMoved) {
  std::string text = "one\r\ntwo\rthree\n";
  std::string moved(text.size() + 7, '-');
  LineReader reader(text.data(), text.size());
  const char* line;
  size_t length;
  ASSERT_TRUE(reader.next(&line, &length));
  size_t unread = reader.position() - text.data();
  moved.replace(7 + unread, std::string::npos, text.substr(unread));
  reader.moved(moved.data() + 7 - text.data());
  std::vector<std::string> rest;
  while (reader.next(&line, &length)) rest.emplace_back(line, length);
  EXPECT_EQ((std::vector<std::string>{"two", "three"}), rest);
}

}  // namespace
