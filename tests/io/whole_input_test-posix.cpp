// A pipe tells its size only at its end: the buffer grows as the bytes come.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "io/whole_input.h"

namespace {

TEST(WholeInput, ReadsAPipeOfAnySize) {
  for (size_t size : {0, 10, (64 << 10) - 1, 64 << 10, 300000}) {
    std::string bytes(size, 'p');
    for (size_t i = 0; i < size; i += 61) bytes[i] = '\r';
    int ends[2];
    ASSERT_EQ(0, pipe(ends));
    std::thread writer([&] {
      for (size_t done = 0; done < bytes.size();) {
        ssize_t wrote = write(ends[1], bytes.data() + done, bytes.size() - done);
        if (wrote <= 0) break;
        done += wrote;
      }
      close(ends[1]);
    });
    FILE* stream = fdopen(ends[0], "rb");
    WholeInput input;
    InputResult result = read_whole_input(stream, &input);
    writer.join();
    fclose(stream);
    ASSERT_EQ(InputResult::kRead, result) << size;
    EXPECT_EQ(bytes, std::string(input.text, input.length)) << size;
    EXPECT_LT(input.text + input.length, input.buffer + input.capacity);
    forget_input(&input);
  }
}

// A file that another program writes while it is read gives a sound text: what the file
// held at some moment, here a prefix of what it held last. Whether a change comes before
// the thread reaches the end, while it reads or after it, each must be whole.
TEST(BackgroundReading, ReadsAFileThatGrowsOrShrinksMeanwhile) {
  const std::string first = std::string(20000, 'a') + "\r\n";
  const std::string appended = std::string(5000, 'b') + "\n";
  set_input_reading(64, 1);
  for (int round = 0; round < 40; round++) {
    bool grows = round % 2 == 0;
    FILE* stream = tmpfile();
    fwrite(first.data(), 1, first.size(), stream);
    fflush(stream);
    rewind(stream);
    int fd = fileno(stream);
    WholeInput input;
    BackgroundReading reading;
    ASSERT_EQ(InputResult::kRead, reading.start(stream, &input, true));
    std::thread writer([&] {
      for (int i = 0; i < 8; i++) {
        if (grows &&
            pwrite(fd, appended.data(), appended.size(), first.size() + i * appended.size()) < 0)
          return;
        if (!grows && ftruncate(fd, first.size() - 2000 * (i + 1)) != 0) return;
        std::this_thread::yield();
      }
    });
    bool ended = false;
    for (const char* end = input.text; !ended;) end = reading.wait_beyond(end, &ended);
    InputResult result = reading.finish();
    writer.join();
    std::string last = first;
    for (int i = 0; grows && i < 8; i++) last += appended;
    ASSERT_EQ(InputResult::kRead, result) << round;
    std::string text(input.text, input.length);
    EXPECT_EQ(text, last.substr(0, text.size())) << round;
    EXPECT_LE(grows ? first.size() : 0, text.size()) << round;
    EXPECT_LT(input.text + input.length, input.buffer + input.capacity);
    forget_input(&input);
    fclose(stream);
  }
  set_input_reading(1 << 20, 8 << 20);
}

}  // namespace
