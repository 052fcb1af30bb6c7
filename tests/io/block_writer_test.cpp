#include "io/block_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "io/block_size.h"
#include "tests/cli/cli_harness.h"

namespace {

// Writes each line of `text` (lines end in a line feed, the text in a NUL byte) with CR LF
// through a writer of `block_size`-byte blocks, as the licence writer does; gives what
// reached the stream.
std::string write_lines(const std::string& text, size_t block_size) {
  set_run_block_size(block_size);
  FILE* stream = scratch_file("");
  if (stream == nullptr) return "no scratch file";
  std::string written;
  {
    StreamSink sink(stream);
    BlockWriter out(&sink);
    // The writer may read past the NUL byte, as the input's buffer allows.
    std::string padded = text + std::string(BlockWriter::kReadPast + 1, '\0');
    for (const char* at = padded.c_str();;) {
      at = out.write_to_line_end(at);
      if (*at == '\0') break;
      out.end_line();
      at++;
    }
    EXPECT_TRUE(out.flush() && sink.finish());
  }
  set_run_block_size(64 << 10);
  rewind(stream);
  for (int c; (c = fgetc(stream)) != EOF;) written += static_cast<char>(c);
  fclose(stream);
  return written;
}

std::string with_crlf(const std::string& text) {
  std::string expected;
  for (char c : text) expected += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return expected;
}

// Lines of every length around the writer's steps, in blocks that fill at every place:
// each line feed becomes CR LF, nothing else changes, and nothing past the NUL byte shows.
TEST(BlockWriter, WritesEveryLineWithCrLfWhateverItsLengthAndPlace) {
  std::mt19937 random(11);
  for (size_t block_size : {1, 63, 64, 65, 97, 4096, 65536}) {
    for (int round = 0; round < 40; round++) {
      std::string text;
      int lines = random() % 30;
      for (int i = 0; i < lines; i++) {
        int length = random() % (i % 7 == 0 ? 300 : 70);
        for (int j = 0; j < length; j++) text += static_cast<char>('!' + random() % 90);
        text += '\n';
      }
      if (round % 5 == 0) text += "no line feed";
      EXPECT_EQ(with_crlf(text), write_lines(text, block_size)) << block_size << " " << round;
    }
  }
}

// Across thousands of full blocks the text arrives whole and in order, and the line writes
// and plain writes between them keep their places.
TEST(BlockWriter, ATextOfManyBlocksArrivesWholeAndInOrder) {
  std::mt19937 random(12);
  std::string text;
  while (text.size() < (2 << 20)) {
    int length = random() % 200;
    for (int j = 0; j < length; j++) text += static_cast<char>('!' + random() % 90);
    text += '\n';
  }
  for (size_t block_size : {97, 4096, 65536}) {
    EXPECT_TRUE(with_crlf(text) == write_lines(text, block_size)) << block_size;
  }
}

}  // namespace
