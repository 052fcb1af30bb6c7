// The licence writers gather a long text in chunks on two threads, each chunk written in its
// turn: what they write is what one thread alone writes, byte for byte.
#include "licence/licence_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "licence/grouping.h"

#include "io/block_size.h"
#include "tests/cli/cli_harness.h"
#include "tests/licence/licence_model.h"
#include "tests/run/in_process_run.h"

namespace {

namespace fs = std::filesystem;

// Entries of one to six lines in random order, of lengths that put their ends at every
// place of a chunk, some with comment lines above them; a few entries are longer than a
// chunk and its block.
std::string random_licence(unsigned seed, const std::string& line_end, bool byte_order_mark) {
  std::mt19937 random(seed);
  std::string text = byte_order_mark ? "\xEF\xBB\xBF" : "";
  text.append("HOST h 001122334455").append(line_end).append("ISV widgets").append(line_end);
  for (int i = 0; i < 3000; i++) {
    if (random() % 4 == 0) text.append("# about m").append(line_end);
    text.append("LICENSE widgets m").append(std::to_string(random() % 5000)).append(line_end);
    int lines = random() % 6;
    for (int j = 0; j < lines; j++) {
      size_t length = random() % 50 == 0 ? 5000 : random() % 120;
      text.append(" ").append(length, static_cast<char>('a' + random() % 26)).append(line_end);
    }
  }
  return text.append("LICENSE widgets last").append(line_end).append("# the end");  // no line end
}

class LicenceWriter : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(scratch_root()) / "licence_writer";
    fs::create_directories(folder_);
  }
  void TearDown() override {
    set_run_block_size(64 << 10);
    fs::remove_all(folder_);
  }

  // Runs the program in-process on a file holding `text`, through blocks of `block_size`
  // bytes, and gives what it wrote: the rewritten file or, with /T, the text file.
  std::string output_of(const std::string& text, bool single_line, size_t block_size) {
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    std::string file = (folder_ / "site.lic").string();
    std::ofstream(file, std::ios::binary) << text;
    set_run_block_size(block_size);
    std::vector<std::string> args = {"/Q", file};
    if (single_line) args.insert(args.begin() + 1, "/T");
    EXPECT_EQ(0, run_in_process(args));
    set_run_block_size(64 << 10);
    std::ifstream written(folder_ / (single_line ? "site.txt" : "site.lic"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(written), {});
  }

  fs::path folder_;
};

// Small blocks make small chunks: this text of some 700 KB then spans hundreds of them (and
// thousands with the smallest), so both threads gather and take turns; with the usual
// blocks it is too short for a second thread. Both write what the model says.
TEST_F(LicenceWriter, ChunksGatheredOnTwoThreadsComeOutAsOneThreadWritesThem) {
  struct Case {
    const char* line_end;
    bool byte_order_mark;
    bool single_line;
  };
  const Case cases[] = {
      {"\r\n", false, false}, {"\n", true, false}, {"\r\n", true, true}, {"\n", false, true}};
  unsigned seed = 1;
  for (const Case& c : cases) {
    std::string input = random_licence(seed++, c.line_end, c.byte_order_mark);
    LicenceModel model = group_lines(input);
    sort_entries(&model);
    std::string expected = c.single_line ? single_line_text(model) : structured_text(model);
    for (size_t block_size : {16, 64, 1000, 64 << 10}) {
      SCOPED_TRACE(testing::Message()
                   << "line end " << int(c.line_end[0]) << ", mark " << c.byte_order_mark << ", /T "
                   << c.single_line << ", blocks of " << block_size);
      ASSERT_TRUE(expected == output_of(input, c.single_line, block_size));
    }
  }
}

// What reaches a destination that takes `limit` bytes and refuses the rest, and how often
// it was handed anything after it refused.
class FailingSink final : public BlockSink {
 public:
  explicit FailingSink(size_t limit) : limit_(limit) {}
  bool put(const char* data, size_t length) override {
    if (refused_) {
      puts_after_refusal++;
      return false;
    }
    if (received.size() + length > limit_) {
      refused_ = true;
      return false;
    }
    received.append(data, length);
    return true;
  }
  std::string received;
  int puts_after_refusal = 0;

 private:
  size_t limit_;
  bool refused_ = false;
};

// The text of `input` grouped, sorted and written through blocks of `block_size` bytes to
// `sink`: whether the writer says all of it got there.
bool write_sorted(const std::string& input, size_t block_size, BlockSink* sink) {
  FILE* stream = scratch_file(input);
  if (stream == nullptr) return true;  // the test fails: nothing was refused
  LicenceFile licence;
  std::vector<MisplacedLine> misplaced;
  EXPECT_EQ(InputResult::kRead, read_and_group(stream, GroupingChoices{}, &licence, &misplaced));
  fclose(stream);
  sort_licence(&licence);
  set_run_block_size(block_size);
  BlockWriter out(sink);
  write_structured(&out, licence);
  bool written = out.flush();
  set_run_block_size(64 << 10);
  forget_licence(&licence);
  return written;
}

// A destination that fails part way, while the two gatherers take turns at it, gets the
// text up to the failure and nothing after it, and the writer says that the text did not
// get there: no chunk of one gatherer follows a chunk the other lost.
TEST(LicenceWriterFailure, AWriteThatFailsPartWayEndsTheTextThere) {
  std::string input = random_licence(7, "\n", false);
  LicenceModel model = group_lines(input);
  sort_entries(&model);
  std::string expected = structured_text(model);
  for (size_t limit : {size_t{0}, size_t{1000}, expected.size() / 3, expected.size() - 1}) {
    SCOPED_TRACE(testing::Message() << "fails after " << limit << " bytes");
    FailingSink sink(limit);
    EXPECT_FALSE(write_sorted(input, 1000, &sink));
    EXPECT_LE(sink.received.size(), limit);
    EXPECT_TRUE(expected.compare(0, sink.received.size(), sink.received) == 0);
    EXPECT_EQ(0, sink.puts_after_refusal);
  }
}

}  // namespace
