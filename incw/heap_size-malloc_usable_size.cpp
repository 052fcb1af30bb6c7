// Block sizes from malloc_usable_size (glibc, musl).
#include "incw/heap_size.h"

#include <malloc.h>

long long heap_block_size(void* block) {
  if (block == nullptr) return -1;
  return static_cast<long long>(malloc_usable_size(block));
}
