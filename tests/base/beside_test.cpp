#include "base/beside.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <thread>

namespace {

// A task that notes the thread it ran on, and whose copy may fail for want of memory, as
// the copy into a new thread's own state may.
struct NotingTask {
  std::thread::id* ran_on;
  bool copy_runs_out = false;

  NotingTask(std::thread::id* where, bool runs_out) : ran_on(where), copy_runs_out(runs_out) {}
  NotingTask(const NotingTask& other) : ran_on(other.ran_on), copy_runs_out(other.copy_runs_out) {
    if (copy_runs_out) throw std::bad_alloc();
  }
  void operator()() const { *ran_on = std::this_thread::get_id(); }
};

TEST(Beside, RunsTheTaskOnAThreadOfItsOwnAndJoinWaitsForIt) {
  std::thread::id ran_on;
  Beside beside;
  EXPECT_TRUE(beside.start(NotingTask(&ran_on, false)));
  beside.join();
  EXPECT_NE(std::thread::id(), ran_on);
  EXPECT_NE(std::this_thread::get_id(), ran_on);
}

// The copy into the new thread's state is where a start runs out of memory: the task then
// runs on the caller's thread before start returns, and nothing is left to join.
TEST(Beside, AStartWithoutMemoryRunsTheTaskOnTheCaller) {
  std::thread::id ran_on;
  Beside beside;
  EXPECT_FALSE(beside.start(NotingTask(&ran_on, true)));
  EXPECT_EQ(std::this_thread::get_id(), ran_on);
  beside.join();
}

// A second start waits for the first task, and the destructor for the last one, so that
// what they use may go as soon as they are done.
TEST(Beside, EachStartAndTheEndWaitForTheTaskBefore) {
  std::atomic<int> done = 0;
  {
    Beside beside;
    beside.start([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      done++;
    });
    beside.start([&] {
      EXPECT_EQ(1, done.load());
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      done++;
    });
  }
  EXPECT_EQ(2, done.load());
}

}  // namespace
