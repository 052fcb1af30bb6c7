// The one way the program runs work on a second processor: a task beside the caller.
#pragma once

#include <thread>

// Runs a task on a thread of its own while the caller goes on, or on the caller's own
// thread, there and then, when no thread can be had (the system's limit, or no memory for
// one). A task must therefore not wait for anything the caller does after starting it;
// the result is the same either way, only the time differs.
class Beside {
 public:
  Beside() = default;
  Beside(const Beside&) = delete;
  Beside& operator=(const Beside&) = delete;
  // Waits for the task.
  ~Beside() { join(); }

  // Waits for the task started before, if any, then starts `task`. True when it runs on a
  // thread of its own; false when it has run here already.
  template <typename Task>
  bool start(Task&& task) {
    join();
    try {
      thread_ = std::thread(task);
      return true;
    } catch (...) {
      // No thread, or no memory for one: the caller does the work.
    }
    task();
    return false;
  }

  // Waits until the task has ended. Nothing to wait for when it ran on the caller's thread.
  void join();

  // True when the machine has a second processor; without one a task beside the caller
  // only takes turns with it.
  static bool has_second_processor();

 private:
  std::thread thread_;
};
