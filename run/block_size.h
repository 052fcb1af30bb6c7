// The size of the blocks in which the run reads its input and writes its outputs.
#pragma once

#include <cstddef>

// 1 MiB unless set otherwise.
size_t run_block_size();

// Sets the block size (at least 1 byte) for the readers and writers made from now on. A
// caller that runs many small inputs in one process keeps its blocks small with it.
void set_run_block_size(size_t bytes);
