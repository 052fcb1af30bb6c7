#include "run/line_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "run/block_size.h"
#include "tests/run/licence_model.h"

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

// Sets the run's block size for one test.
class BlockSize {
 public:
  explicit BlockSize(size_t bytes) : saved_(run_block_size()) { set_run_block_size(bytes); }
  ~BlockSize() { set_run_block_size(saved_); }

 private:
  size_t saved_;
};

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

// Small blocks put every line end, a CR LF split between two blocks among them, at
// every place in a block.
TEST(LineReader, ReadsTheSameLinesWhateverTheBlockSize) {
  std::mt19937 random(7);
  const char kBytes[] = "ab \t\r\n\xff";
  for (size_t block_size : {1, 2, 3, 5, 64, 1 << 20}) {
    BlockSize small(block_size);
    for (int round = 0; round < 100; round++) {
      std::string bytes;
      int size = random() % (round < 80 ? 64 : 5000);
      for (int i = 0; i < size; i++) {
        // Long lines now and then, and long runs of line ends of one kind.
        int kind = random() % 50;
        bytes += kind == 0   ? std::string(random() % 900, 'L')
                 : kind == 1 ? std::string(random() % 900, '\r')
                             : std::string(1, kBytes[random() % 7]);
      }
      EXPECT_EQ(split_lines(bytes), read_all(bytes).lines)
          << "block size " << block_size << ", round " << round;
    }
  }
}

}  // namespace
