// Advice to the heap before the input's text is copied into it.
#pragma once

#include <cstdio>

// Inputs smaller than this keep the heap's defaults: their few small pages cost little.
// 16 MiB; a variable so that a test can lower it and run the advice on a small file.
extern long long heap_hint_threshold;

// Prepares the heap for about as many bytes as `input` holds, in many small blocks,
// where the platform's heap takes such advice and `input` holds at least
// heap_hint_threshold bytes. Only advice: every allocation works as before, and an input
// whose size cannot be known beforehand (a pipe, a terminal) leaves the heap as it is.
void prepare_heap_for(FILE* input);
