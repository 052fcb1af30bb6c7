#include "run/line_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "incw/fgetstrw.h"

namespace {

FILE* stream_of(const std::string& bytes) {
  FILE* stream = tmpfile();
  fwrite(bytes.data(), 1, bytes.size(), stream);
  rewind(stream);
  return stream;
}

struct Lines {
  std::vector<std::string> lines;
  LineReader::Result ended;
};

Lines read_all(const std::string& bytes) {
  FILE* stream = stream_of(bytes);
  LineReader reader(stream);
  Lines result;
  char* line;
  size_t length;
  while ((result.ended = reader.next(&line, &length)) == LineReader::Result::kLine) {
    EXPECT_EQ(length, std::string(line).size());
    result.lines.emplace_back(line, length);
  }
  fclose(stream);
  return result;
}

// The longest line that fgetstr takes in one piece here, as the text library's callers
// have always read.
constexpr int kFgetstrLineLength = 4098;

// The same lines read with fgetstr, the pieces of an overlong line joined again.
std::vector<std::string> read_with_fgetstr(const std::string& bytes) {
  FILE* stream = stream_of(bytes);
  std::vector<std::string> lines;
  std::string joined;
  char buffer[kFgetstrLineLength + 1];
  while (!feof(stream)) {
    int result = fgetstr(buffer, kFgetstrLineLength, stream, 0, 0);
    joined += buffer;
    if (result == 10 || (result == -1 && !joined.empty())) {
      lines.push_back(joined);
      joined.clear();
    }
  }
  fclose(stream);
  return lines;
}

TEST(LineReader, SplitsAtLineFeedsAndDropsCarriageReturns) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"\r\r", {}},
      {"abc\r\n", {"abc"}},
      {"a\rb\n\nc", {"ab", "", "c"}},
      {"x\r\r\ny\n", {"x", "y"}},
      {"tab\there\n", {"tab\there"}},
  };
  for (const Case& c : cases) {
    Lines read = read_all(c.bytes);
    EXPECT_EQ(c.lines, read.lines) << c.bytes;
    EXPECT_EQ(LineReader::Result::kEnd, read.ended);
  }
}

TEST(LineReader, KeepsLinesWholeAcrossBlocks) {
  std::string longest(3 << 20, 'x');  // longer than any block
  std::string near_boundary((1 << 20) - 1, 'y');
  std::string bytes = near_boundary + "\r\n" + longest + "\nz";
  EXPECT_EQ((std::vector<std::string>{near_boundary, longest, "z"}), read_all(bytes).lines);
}

TEST(LineReader, ReportsANulByteAsNotText) {
  Lines read = read_all(std::string("ok\nbad\0line\n", 12));
  EXPECT_EQ(LineReader::Result::kNulByte, read.ended);
  EXPECT_TRUE(read.lines.empty());
}

TEST(LineReader, ReadsTheSameLinesAsFgetstr) {
  std::mt19937 random(7);
  const char kBytes[] = "ab \t\r\n\xff";
  for (int round = 0; round < 200; round++) {
    std::string bytes;
    int size = random() % (round < 150 ? 64 : 20000);
    for (int i = 0; i < size; i++) {
      // Long runs without a line feed now and then, to make overlong lines.
      bytes += random() % 50 == 0 ? std::string(random() % 9000, 'L')
                                  : std::string(1, kBytes[random() % 7]);
    }
    EXPECT_EQ(read_with_fgetstr(bytes), read_all(bytes).lines) << "round " << round;
  }
}

}  // namespace
