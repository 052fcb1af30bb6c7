// Advice to the heap before the input's text is copied into it.
#pragma once

#include <cstdio>

// Prepares the heap for about as many bytes as `input` holds, in many small blocks,
// where the platform allows it (with glibc on Linux: the heap grows in one step and asks
// the kernel for huge pages, which saves a page fault for every 4 KiB the entries
// fill). Only advice: nothing else changes, and an input whose size cannot be known
// beforehand (a pipe, a terminal) leaves the heap as it is.
void prepare_heap_for(FILE* input);
