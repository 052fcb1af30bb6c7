#include "io/writing_thread.h"

WritingThread::~WritingThread() {
  if (!thread_.joinable()) return;
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return data_ == nullptr; });
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

bool WritingThread::hand_over(const char* data, size_t length) {
  if (!thread_.joinable()) {
    try {
      thread_ = std::thread([this] { write_what_comes(); });
    } catch (...) {
      return false;
    }
  }
  {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return data_ == nullptr; });
    data_ = data;
    length_ = length;
  }
  changed_.notify_all();
  return true;
}

bool WritingThread::wait() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return data_ == nullptr; });
  return !failed_;
}

bool WritingThread::has_failed() {
  std::lock_guard lock(mutex_);
  return failed_;
}

void WritingThread::write_what_comes() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return data_ != nullptr || stopping_; });
    if (data_ == nullptr) return;
    const char* data = data_;
    size_t length = length_;
    // The stream is this thread's while a block is in hand: the writing needs no lock.
    lock.unlock();
    bool written = fwrite(data, 1, length, stream_) == length;
    lock.lock();
    if (!written) failed_ = true;
    data_ = nullptr;
    changed_.notify_all();
  }
}

bool WritingTurns::wait_for_turn(int chunk) {
  std::unique_lock lock(mutex_);
  turn_ended_.wait(lock, [&] { return next_chunk_ == chunk || failed_; });
  return !failed_;
}

void WritingTurns::end_turn(bool written) {
  {
    std::lock_guard lock(mutex_);
    if (!written) failed_ = true;
    next_chunk_++;
  }
  turn_ended_.notify_all();
}
