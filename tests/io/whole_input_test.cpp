#include "io/whole_input.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/cli/cli_harness.h"

namespace {

FILE* file_of(const std::string& bytes) {
  FILE* stream = scratch_file(bytes);
  EXPECT_NE(nullptr, stream);
  return stream;
}

TEST(WholeInput, ReadsAFileWholeWithRoomBeforeAndAByteAfter) {
  for (size_t size : {0, 1, 100, 70000, 3 << 20}) {
    std::string bytes(size, 'x');
    for (size_t i = 0; i < size; i += 97) bytes[i] = '\n';
    FILE* stream = file_of(bytes);
    WholeInput input;
    ASSERT_EQ(InputResult::kRead, read_whole_input(stream, &input)) << size;
    fclose(stream);
    EXPECT_EQ(bytes, std::string(input.text, input.length)) << size;
    EXPECT_GT(input.text, input.buffer);
    EXPECT_LT(input.text + input.length, input.buffer + input.capacity);
    forget_input(&input);
  }
}

TEST(WholeInput, RefusesANulByteAnywhere) {
  for (size_t at : {0, 5, 69999}) {
    std::string bytes(70000, 'a');
    bytes[at] = '\0';
    FILE* stream = file_of(bytes);
    WholeInput input;
    EXPECT_EQ(InputResult::kNulByte, read_whole_input(stream, &input)) << at;
    fclose(stream);
    EXPECT_EQ(nullptr, input.buffer);
  }
}

// UTF-16 is told by its byte order mark, before any NUL byte in its text is seen as one.
TEST(WholeInput, RefusesUtf16TextByItsByteOrderMark) {
  const std::string cases[] = {std::string("\xFF\xFEL\0", 4), std::string("\xFE\xFF\0L", 4),
                               "\xFF\xFE\x3A\x8B",
                               std::string("\xFF\xFE", 2) + std::string(70000, 'a')};
  for (const std::string& bytes : cases) {
    FILE* stream = file_of(bytes);
    WholeInput input;
    EXPECT_EQ(InputResult::kUtf16, read_whole_input(stream, &input)) << bytes.size();
    fclose(stream);
    EXPECT_EQ(nullptr, input.buffer);
  }
  FILE* stream = file_of("\xFF");
  WholeInput input;
  EXPECT_EQ(InputResult::kRead, read_whole_input(stream, &input));
  fclose(stream);
  forget_input(&input);
}

TEST(WholeInput, WideningMovesTheUnreadRestAndKeepsWhatLiesBefore) {
  std::string bytes = "header\nLICENSE a\nLICENSE b\n";
  FILE* stream = file_of(bytes);
  WholeInput input;
  ASSERT_EQ(InputResult::kRead, read_whole_input(stream, &input));
  fclose(stream);
  size_t room = input.text - input.buffer;
  std::string written = "written before the text";
  written.copy(input.buffer, written.size());
  ASSERT_TRUE(widen_room(&input, input.text + 7, 4096));
  EXPECT_EQ(written, std::string(input.buffer, written.size()));
  EXPECT_EQ(bytes.substr(7), std::string(input.text, input.length));
  EXPECT_GT(static_cast<size_t>(input.text - input.buffer), room + 7);
  EXPECT_LT(input.text + input.length, input.buffer + input.capacity);
  forget_input(&input);
}

// What a reading in the background gave: its result, and the text as it came.
struct Background {
  InputResult result;
  std::string text;
};

// Reads `bytes` from a file in pieces of `piece` bytes by a thread, taking the text as it
// comes as the grouping does; each part that has come must stay as it came.
Background read_in_background(const std::string& bytes, size_t piece) {
  set_input_reading(piece, 1);
  FILE* stream = file_of(bytes);
  WholeInput input;
  BackgroundReading reading;
  InputResult result = reading.start(stream, &input, true);
  std::string text;
  if (result == InputResult::kRead) {
    bool ended = false;
    while (!ended) {
      const char* end = reading.wait_beyond(input.text + text.size(), &ended);
      EXPECT_EQ(text, std::string(input.text, text.size()));
      text.assign(input.text, end - input.text);
    }
    result = reading.finish();
    if (result == InputResult::kRead) {
      EXPECT_EQ(bytes.size(), reading.bytes_read());
      EXPECT_LT(input.text + input.length, input.buffer + input.capacity);
      text.assign(input.text, input.length);
    }
    forget_input(&input);
  }
  fclose(stream);
  set_input_reading(1 << 20, 8 << 20);
  return {result, text};
}

TEST(BackgroundReading, GivesTheTextAsItComesInPiecesOfAnySize) {
  for (size_t size : {0, 1, 2, 100, 70000}) {
    std::string bytes(size, 'x');
    for (size_t i = 0; i < size; i += 13) bytes[i] = i % 2 ? '\r' : '\n';
    for (size_t piece : {1, 2, 7, 4096, 1 << 20}) {
      Background read = read_in_background(bytes, piece);
      EXPECT_EQ(InputResult::kRead, read.result) << size << " in pieces of " << piece;
      EXPECT_EQ(bytes, read.text) << size << " in pieces of " << piece;
    }
  }
}

// The thread's pieces are refused as the first one is: a NUL byte in any of them, UTF-16
// however small the first read.
TEST(BackgroundReading, RefusesANulByteInAnyPieceAndUtf16) {
  for (size_t at : {0, 1, 6, 7, 5000, 69999}) {
    std::string bytes(70000, 'a');
    bytes[at] = '\0';
    for (size_t piece : {1, 7, 4096}) {
      EXPECT_EQ(InputResult::kNulByte, read_in_background(bytes, piece).result)
          << "at " << at << " in pieces of " << piece;
    }
  }
  for (size_t piece : {1, 2, 4096}) {
    std::string bytes = "\xFE\xFF" + std::string(5000, 'a');
    EXPECT_EQ(InputResult::kUtf16, read_in_background(bytes, piece).result) << piece;
  }
}

}  // namespace
