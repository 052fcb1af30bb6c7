// The stream that asks the system to put a new file on the disk as it is written: every
// byte reaches the file in order, across the pieces asked for, whatever the size of each
// write, and a failing file fails the stream.
#include "files/write_behind.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

// A text of `size` bytes that shows where any byte went missing or moved.
std::string numbered_text(size_t size) {
  std::string text;
  for (size_t line = 0; text.size() < size; line++) text += std::to_string(line) + "\r\n";
  text.resize(size);
  return text;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(WriteBehind, EveryByteReachesTheFileInOrder) {
  struct Case {
    const char* name;
    size_t size;
    size_t each_write;  // bytes given to fwrite at a time
  } cases[] = {
      {"nothing", 0, 1},
      {"a few lines", 300, 7},
      {"blocks across many pieces", 21 << 20, 64 << 10},
      {"blocks while a thread flushes", 70 << 20, 1 << 20},
      {"one write of many pieces", 19 << 20, 19 << 20},
      {"odd writes across pieces", (9 << 20) + 3, 4093},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    char path[] = "/tmp/vornale-write-behind-XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    FILE* file = fdopen(fd, "wb");
    ASSERT_NE(file, nullptr);
    std::string text = numbered_text(c.size);
    WriteBehind behind;
    FILE* stream = write_behind(file, &behind);
    bool written = true;
    for (size_t at = 0; at < text.size(); at += c.each_write) {
      size_t length = std::min(c.each_write, text.size() - at);
      written = fwrite(text.data() + at, 1, length, stream) == length && written;
    }
    EXPECT_TRUE(close_write_behind(stream, &behind) && written);
    EXPECT_EQ(0, fflush(file));
    EXPECT_EQ(0, fsync(fileno(file)));
    EXPECT_EQ(0, fclose(file));
    EXPECT_TRUE(read_file(path) == text);
    unlink(path);
  }
}

// A full disk fails the writes, and so the stream, whether it comes within the first
// piece or later.
TEST(WriteBehind, AFailingFileFailsTheStream) {
  for (size_t size : {size_t{100}, size_t{20} << 20}) {
    SCOPED_TRACE(size);
    FILE* file = fopen("/dev/full", "wb");
    ASSERT_NE(file, nullptr);
    std::string text = numbered_text(size);
    WriteBehind behind;
    FILE* stream = write_behind(file, &behind);
    fwrite(text.data(), 1, text.size(), stream);
    bool closed = close_write_behind(stream, &behind);
    bool flushed = fflush(file) == 0 && !ferror(file);
    EXPECT_FALSE(closed && flushed);
    fclose(file);
  }
}

}  // namespace
