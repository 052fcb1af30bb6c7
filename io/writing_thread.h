// Writing blocks to a stream on a thread of its own, one at a time and in the order they
// are handed over, so that the run fills its next block while the system takes the last.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <mutex>
#include <thread>

class WritingThread {
 public:
  explicit WritingThread(FILE* stream) : stream_(stream) {}
  // Waits for the block in hand to be written.
  ~WritingThread();

  WritingThread(const WritingThread&) = delete;
  WritingThread& operator=(const WritingThread&) = delete;

  // Waits for the block handed over before, then starts writing the `length` bytes at
  // `data`, which must stay as they are until the next hand_over or wait. False, with
  // nothing written, when no thread could be started: the caller then writes it itself.
  bool hand_over(const char* data, size_t length);

  // Waits until every block handed over is written, so that the stream is the caller's
  // again. False when a write has failed.
  bool wait();

  // True once a write has failed: the blocks still to come need not be filled.
  bool has_failed();

 private:
  void write_what_comes();

  FILE* stream_;
  std::mutex mutex_;
  std::condition_variable changed_;
  const char* data_ = nullptr;  // the block in hand, null once it is written
  size_t length_ = 0;
  bool stopping_ = false;
  bool failed_ = false;
  std::thread thread_;
};

// Turns at a stream for writers that gather the chunks of one text at once: chunk after
// chunk in the order of their numbers, from 0, each chunk's bytes by one writer.
class WritingTurns {
 public:
  // Waits until every chunk before `chunk` has been written. False once a write has
  // failed: nothing more need be written.
  bool wait_for_turn(int chunk);

  // Ends the turn of the chunk being written, which got to the stream whole or not.
  void end_turn(bool written);

  // True once a write has failed: the chunks still to come need not be gathered.
  bool has_failed() const { return failed_.load(std::memory_order_relaxed); }

 private:
  std::mutex mutex_;
  std::condition_variable turn_ended_;
  int next_chunk_ = 0;
  // Set under the mutex, so that no waiter misses it; read without it between chunks.
  std::atomic<bool> failed_ = false;
};
