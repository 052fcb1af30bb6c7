// The heap's own record of a block's size, for the owned-string routines (addstr).
#pragma once

// Returns the usable size in bytes of `block`, a live block from malloc or realloc
// (at least the size asked for), or -1 when the heap cannot tell.
long long heap_block_size(void* block);
