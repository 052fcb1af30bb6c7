// Buffered output in large blocks that remembers whether any write failed.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

class BlockWriter {
 public:
  // Writes to `stream` in blocks of run_block_size() bytes.
  explicit BlockWriter(FILE* stream);

  void write(const char* data, size_t length);

  // Writes `length` bytes of `text` and then CR LF.
  void write_line(const char* text, size_t length);

  // Writes the text at `text` up to its first line feed or NUL byte, and gives where that
  // byte lies; it is not written. The text is read a word at a time, so up to
  // kReadPast bytes from that byte on must be readable (their values do not matter).
  const char* write_to_line_end(const char* text);
  static constexpr size_t kReadPast = 32;

  // Writes CR LF.
  void end_line();

  // Hands every byte to the stream and flushes it. True when all of them got there.
  bool finish();

 private:
  void flush_block();
  const char* write_to_line_end_slowly(const char* text);

  FILE* stream_;
  size_t block_size_;
  std::unique_ptr<char[]> block_;
  size_t used_ = 0;
  bool failed_ = false;
};

namespace block_writer_detail {

// A bit for each of the kStep bytes at `text` that is a line feed or a NUL byte, the
// first byte's lowest: with SSE2 (every x86-64 processor) two compares of 16 bytes each.
constexpr size_t kStep = 32;

inline uint32_t line_ends(const char* text) {
#if defined(__SSE2__)
  const __m128i line_feed = _mm_set1_epi8('\n');
  const __m128i nul = _mm_setzero_si128();
  __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
  __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16));
  uint32_t low_ends =
      _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(low, line_feed), _mm_cmpeq_epi8(low, nul)));
  uint32_t high_ends =
      _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(high, line_feed), _mm_cmpeq_epi8(high, nul)));
  return low_ends | high_ends << 16;
#else
  uint32_t ends = 0;
  for (size_t i = 0; i < kStep; i++) ends |= uint32_t(text[i] == '\n' || text[i] == '\0') << i;
  return ends;
#endif
}

}  // namespace block_writer_detail

// Defined here, as it runs for every line written: copying kStep bytes at a time while
// looking for the line's end among them costs less than finding the end first and
// copying then, and a call would cost as much again.
inline const char* BlockWriter::write_to_line_end(const char* text) {
  using block_writer_detail::kStep;
  static_assert(kReadPast >= kStep);
  // A block too small for a step and a line end (or none, or a failed stream) takes the
  // plain way.
  if (!block_ || failed_ || block_size_ < 2 * kStep) return write_to_line_end_slowly(text);
  char* block = block_.get();
  char* at = block + used_;
  char* last_step = block + block_size_ - kStep;
  for (;;) {
    if (at > last_step) {
      used_ = at - block;
      flush_block();
      at = block;
    }
    // The whole step goes into the block; only the bytes before the line's end count.
    memcpy(at, text, kStep);
    uint32_t ends = block_writer_detail::line_ends(text);
    if (ends != 0) {
      size_t before_end = std::countr_zero(ends);
      used_ = at + before_end - block;
      return text + before_end;
    }
    at += kStep;
    text += kStep;
  }
}

inline void BlockWriter::end_line() {
  if (block_ && !failed_ && block_size_ - used_ >= 2) {
    block_[used_] = '\r';
    block_[used_ + 1] = '\n';
    used_ += 2;
    return;
  }
  write("\r\n", 2);
}
