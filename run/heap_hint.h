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

// A heap block of `size` bytes (free it with free; realloc may grow it) that is about to
// be filled from its start: where the platform can, placed and marked so that the system
// hands out its memory in large pages. NULL when memory is short.
void* allocate_large_block(size_t size);
