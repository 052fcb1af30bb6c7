// Block sizes from _msize, the C runtime's heap on Windows.
#include "incw/heap_size.h"

#include <malloc.h>

long long heap_block_size(void* block) {
  if (block == nullptr) return -1;
  size_t size = _msize(block);
  // _msize reports an unknown block as (size_t)-1.
  if (size == static_cast<size_t>(-1)) return -1;
  return static_cast<long long>(size);
}
