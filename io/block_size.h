// The size of the blocks in which the run writes its outputs.
#pragma once

#include <cstddef>

// 64 KiB unless set otherwise: large enough that the system calls cost little next to
// the copying, small enough that a short run does not fault in pages it never fills.
size_t run_block_size();

// Sets the block size (at least 1 byte) for the writers made from now on. A caller that
// runs many small inputs in one process keeps its blocks small with it.
void set_run_block_size(size_t bytes);
