// The one way the program runs work in parallel: a task done beside the caller, on a
// second thread, while the caller does other work.
#pragma once

#include <atomic>
#include <thread>

// Whether a second processor is there to take a task; without one a task only costs.
inline bool has_second_processor() {
  return std::thread::hardware_concurrency() > 1;
}

// Does `work` on a second thread from construction on. Where no thread can be had (none
// left, or no memory for it), the caller's own thread does it before the constructor
// returns: the outcome is the same, only later. Either way the work is done, and what it
// wrote may be read, once wait() or the destructor returns. The work must not throw.
class TaskBeside {
 public:
  template <typename Work>
  explicit TaskBeside(Work work) {
    try {
      thread_ = std::thread([this, work] {
        work();
        done_.store(true, std::memory_order_release);
      });
    } catch (...) {
      work();
      done_.store(true, std::memory_order_release);
    }
  }
  ~TaskBeside() { wait(); }

  TaskBeside(const TaskBeside&) = delete;
  TaskBeside& operator=(const TaskBeside&) = delete;

  // Waits until the work is done.
  void wait() {
    if (thread_.joinable()) thread_.join();
  }

  // True once the work is done: wait() then returns at once.
  bool done() const { return done_.load(std::memory_order_acquire); }

 private:
  std::atomic<bool> done_ = false;
  std::thread thread_;
};
