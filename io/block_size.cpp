#include "io/block_size.h"

namespace {

size_t block_size = 64 << 10;

}  // namespace

size_t run_block_size() {
  return block_size;
}

void set_run_block_size(size_t bytes) {
  block_size = bytes > 0 ? bytes : 1;
}
