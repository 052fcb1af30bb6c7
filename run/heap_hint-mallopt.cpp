// The heap hint where the heap takes mallopt advice (glibc). The entries of a large input
// fill hundreds of megabytes of small heap blocks; with 4 KiB pages the kernel stops the
// run once for every page they touch. Here the main heap grows once by the room the input
// will take, and that room is marked for transparent huge pages (2 MiB), which the kernel
// then hands out whole.
//
// What it saves, on run-bench's rewrite of 10^6 entries (209 MB; medians of 14 runs on a
// shared two-core machine): 1.30 s wall and 0.76 s CPU with the hint, 2.56 s and 1.38 s
// without it; without the hint and the prefetches of the sort and the writer, 3.60 s and
// 1.80 s. Peak memory is the same within 2 %.
#include "run/heap_hint.h"

#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr uintptr_t kHugePage = 2 << 20;
// Blocks below glibc's least mmap threshold (128 KiB) come from the main heap; on a
// 64-bit system, blocks up to its largest (32 MiB) can.
constexpr size_t kProbeSize = 64 << 10;
constexpr int kLargestHeapBlock = 32 << 20;
constexpr int kMostProbes = 8;

// The size of the ordinary file behind `stream`; 0 for anything else.
off_t input_size(FILE* stream) {
  struct stat info;
  if (fstat(fileno(stream), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  return info.st_size;
}

// Makes the heap grow now, by its top pad, by allocating blocks until its end moves; the
// blocks go back at once, and the room stays with the heap.
void grow_heap_now() {
  void* start = sbrk(0);
  void* probes[kMostProbes] = {};
  for (int i = 0; i < kMostProbes && sbrk(0) == start; i++) probes[i] = malloc(kProbeSize);
  for (void* probe : probes) free(probe);
}

}  // namespace

long long heap_hint_threshold = 16 << 20;

void prepare_heap_for(FILE* input) {
  off_t size = input_size(input);
  if (size == 0 || size < heap_hint_threshold) return;
  // The entries take about the input's size and some 8 % more for the blocks' headers;
  // the list's array and the sort's keys less than a tenth of it each. Blocks up to
  // glibc's largest mmap threshold then come from this room too, not from fresh small
  // pages of their own.
  if (mallopt(M_TOP_PAD, static_cast<int>(std::min<off_t>(size + size / 4, INT32_MAX))) == 0)
    return;
  mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
  auto start = reinterpret_cast<uintptr_t>(sbrk(0));
  grow_heap_now();
  auto end = reinterpret_cast<uintptr_t>(sbrk(0));
  // Huge pages fill only whole aligned 2 MiB spans of the marked room.
  uintptr_t first = (start + kHugePage - 1) & ~(kHugePage - 1);
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}
