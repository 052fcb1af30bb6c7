// Advice to the heap before the input's text is read into it.
#pragma once

#include <cstddef>
#include <cstdio>

// Inputs smaller than this keep the heap's defaults: their few small pages cost little.
// 128 KiB; a variable so that a test can move it and run a file with and without advice.
extern long long heap_hint_threshold;

// Prepares the heap for the memory a run over `input` takes besides the input's buffer
// (the entries' array, the sort's keys, the header's lines), where the platform's heap
// takes such advice and `input` holds at least heap_hint_threshold bytes. Only advice:
// every allocation works as before, and an input whose size cannot be known beforehand
// (a pipe, a terminal) leaves the heap as it is.
void prepare_heap_for(FILE* input);

// A block of `size` bytes that is about to be filled from its start: where the platform
// can, placed and marked so that the system hands out its memory in large pages, and a
// very large one a mapping of its own, so that growing it moves its pages instead of
// copying them. NULL when memory is short. Only the two calls below resize and free it,
// each told the size it has.
void* allocate_large_block(size_t size);

// Makes the block of `size` bytes at `block` `new_size` bytes long, keeping its bytes; it
// may move. NULL when memory is short: the block is then as it was.
void* resize_large_block(void* block, size_t size, size_t new_size);

// Frees the block of `size` bytes at `block` (null: nothing).
void free_large_block(void* block, size_t size);
