// A pipe tells its size only at its end: the buffer grows as the bytes come.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "run/whole_input.h"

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
    free(input.buffer);
  }
}

}  // namespace
