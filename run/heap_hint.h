// Advice to the heap before the input's text is copied into it.
#pragma once

#include <cstdio>

// Prepares the heap for about as many bytes as `input` holds, in many small blocks,
// where the platform's heap takes such advice. Only advice: every allocation works as
// before, and an input whose size cannot be known beforehand (a pipe, a terminal)
// leaves the heap as it is.
void prepare_heap_for(FILE* input);
