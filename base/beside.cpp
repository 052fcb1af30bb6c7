#include "base/beside.h"

void Beside::join() {
  if (thread_.joinable()) thread_.join();
}

bool Beside::has_second_processor() {
  return std::thread::hardware_concurrency() > 1;
}
