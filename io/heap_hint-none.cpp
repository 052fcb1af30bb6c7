// The heap hint where the platform's heap takes no advice: the heap stays as it is.
#include "io/heap_hint.h"

#include <cstdlib>

long long heap_hint_threshold = 128 << 10;

void prepare_heap_for(FILE*) {}

void* allocate_large_block(size_t size) {
  return malloc(size);
}

void* resize_large_block(void* block, size_t, size_t new_size) {
  return realloc(block, new_size);
}

void free_large_block(void* block, size_t) {
  free(block);
}
