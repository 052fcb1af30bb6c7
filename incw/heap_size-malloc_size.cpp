// Block sizes from malloc_size, the malloc zones of macOS.
#include "incw/heap_size.h"

#include <malloc/malloc.h>

long long heap_block_size(void* block) {
  if (block == nullptr) return -1;
  size_t size = malloc_size(block);
  // malloc_size reports 0 for a pointer that no zone owns.
  if (size == 0) return -1;
  return static_cast<long long>(size);
}
