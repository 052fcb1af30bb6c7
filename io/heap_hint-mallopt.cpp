// The heap hint where the heap takes mallopt advice (glibc). Fresh memory comes from the
// kernel one 4 KiB page at a time, and every first touch of a page stops the run: on a
// virtual machine that costs far more than the work done on the page, and much less a
// page when it comes as part of a 2 MiB page (bench/README.md has the figures). So the
// input's buffer is placed on huge page bounds and marked for transparent huge pages, and
// the heap grows once by the room the rest of the run takes, marked the same way.
#include "io/heap_hint.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "io/whole_input.h"

namespace {

constexpr uintptr_t kHugePage = 2 << 20;
// Blocks below glibc's least mmap threshold (128 KiB) come from the main heap; on a
// 64-bit system, blocks up to its largest (32 MiB) can.
constexpr size_t kProbeSize = 64 << 10;
constexpr int kLargestHeapBlock = 32 << 20;
constexpr int kMostProbes = 8;
// Below this, clearing a huge page costs more than the few small pages it saves.
constexpr size_t kSmallestLargeBlock = 64 << 10;

// Makes the heap grow now, by its top pad, by allocating blocks until its end moves; the
// blocks go back at once, and the room stays with the heap.
void grow_heap_now() {
  void* start = sbrk(0);
  void* probes[kMostProbes] = {};
  for (int i = 0; i < kMostProbes && sbrk(0) == start; i++) probes[i] = malloc(kProbeSize);
  for (void* probe : probes) free(probe);
}

uintptr_t huge_page_above(uintptr_t address) {
  return (address + kHugePage - 1) & ~(kHugePage - 1);
}

}  // namespace

long long heap_hint_threshold = 128 << 10;

void prepare_heap_for(FILE* input) {
  auto size = static_cast<off_t>(ordinary_file_size(input));
  if (size == 0 || size < heap_hint_threshold) return;
  // The entries' array and the sort's keys take less than a quarter of the input's size
  // together; the input's buffer its size and a little more, and it comes from the heap
  // too unless it is larger than any heap block can be. Two huge pages more, so that the
  // aligned spans cover it all. Room that is never touched costs no memory.
  off_t room = size / 4 + 2 * static_cast<off_t>(kHugePage);
  if (size < kLargestHeapBlock) room += size + size / 8;
  if (mallopt(M_TOP_PAD, static_cast<int>(std::min<off_t>(room, INT32_MAX))) == 0) return;
  mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
  auto start = reinterpret_cast<uintptr_t>(sbrk(0));
  grow_heap_now();
  auto end = reinterpret_cast<uintptr_t>(sbrk(0));
  // Huge pages fill only whole aligned 2 MiB spans of the marked room.
  uintptr_t first = huge_page_above(start);
  if (end > first) madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
}

namespace {

// A block this large is a mapping of its own, as it would be the heap's (its mmap
// threshold is raised to this), but one whose whole length is marked for huge pages: a
// mapping marked only in part is split in two, and the heap can then only grow it by
// copying it, with both copies in memory for a while.
bool is_mapping(size_t size) {
  return size >= static_cast<size_t>(kLargestHeapBlock);
}

size_t mapping_length(size_t size) {
  return huge_page_above(size);
}

// A mapping of `size` bytes and more that starts on a huge page bound.
void* map_on_huge_page(size_t size) {
  size_t length = mapping_length(size);
  void* wide =
      mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (wide == MAP_FAILED) return nullptr;
  auto start = reinterpret_cast<uintptr_t>(wide);
  uintptr_t aligned = huge_page_above(start);
  if (aligned > start) munmap(wide, aligned - start);
  uintptr_t end = start + length + kHugePage;
  if (end > aligned + length)
    munmap(reinterpret_cast<void*>(aligned + length), end - aligned - length);
  madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

}  // namespace

void* allocate_large_block(size_t size) {
  if (size < kSmallestLargeBlock) return malloc(size);
  if (is_mapping(size)) return map_on_huge_page(size);
  // Aligned to a huge page, the block's first byte already lies in one; the advice
  // reaches to the end of the huge page that holds its last byte.
  void* block = nullptr;
  if (posix_memalign(&block, kHugePage, size) != 0) return nullptr;
  madvise(block, huge_page_above(size), MADV_HUGEPAGE);
  return block;
}

void* resize_large_block(void* block, size_t size, size_t new_size) {
  if (is_mapping(size) && is_mapping(new_size)) {
    // The pages move with their advice; none is copied.
    void* moved = mremap(block, mapping_length(size), mapping_length(new_size), MREMAP_MAYMOVE);
    return moved == MAP_FAILED ? nullptr : moved;
  }
  if (!is_mapping(size) && !is_mapping(new_size)) return realloc(block, new_size);
  // From the heap to a mapping of its own, or back.
  void* resized = allocate_large_block(new_size);
  if (resized == nullptr) return nullptr;
  memcpy(resized, block, size < new_size ? size : new_size);
  free_large_block(block, size);
  return resized;
}

void free_large_block(void* block, size_t size) {
  if (block != nullptr && is_mapping(size)) {
    munmap(block, mapping_length(size));
  } else {
    free(block);
  }
}
