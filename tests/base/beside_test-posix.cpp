#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>

#include "base/beside.h"

namespace {

// The system's limit on processes counts threads too: a user at its limit gets no thread,
// and the task runs on the caller's thread. Root is above the limit, so the child that
// tries it is the other user.
TEST(BesidePosix, AStartRefusedByTheSystemRunsTheTaskOnTheCaller) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to become the other user";
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    rlimit one = {1, 1};
    if (setgid(65534) != 0 || setuid(65534) != 0 || setrlimit(RLIMIT_NPROC, &one) != 0) _exit(3);
    std::thread::id ran_on;
    Beside beside;
    bool started = beside.start([&] { ran_on = std::this_thread::get_id(); });
    beside.join();
    _exit(started ? 1 : ran_on == std::this_thread::get_id() ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status)) << "1: a thread was started; 2: the task did not run here";
}

}  // namespace
