// Looking through text kScanStep bytes at a time for either of two bytes: how the run's
// reader finds line ends and its writers copy up to them.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

constexpr size_t kScanStep = 32;

// A bit for each of the kScanStep bytes at `text` that is `first` or `second`, the bit of
// the byte at `text` the lowest. With SSE2 (every x86-64 processor) that is four
// compares of 16 bytes, against a call and a pass of its own for each byte sought.
inline uint32_t either_byte(const char* text, char first, char second) {
#if defined(__SSE2__)
  const __m128i first_bytes = _mm_set1_epi8(first);
  const __m128i second_bytes = _mm_set1_epi8(second);
  __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
  __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16));
  uint32_t low_found = _mm_movemask_epi8(
      _mm_or_si128(_mm_cmpeq_epi8(low, first_bytes), _mm_cmpeq_epi8(low, second_bytes)));
  uint32_t high_found = _mm_movemask_epi8(
      _mm_or_si128(_mm_cmpeq_epi8(high, first_bytes), _mm_cmpeq_epi8(high, second_bytes)));
  return low_found | high_found << 16;
#else
  uint32_t found = 0;
  for (size_t i = 0; i < kScanStep; i++) {
    found |= static_cast<uint32_t>(text[i] == first || text[i] == second) << i;
  }
  return found;
#endif
}
