#include "run/licence_writer.h"

#include "run/whole_input.h"

// The writers read the text that the reading stage left in the input's buffer a word at a
// time, past the end of its last line.
static_assert(kSpareBytes >= BlockWriter::kReadPast);

namespace {

// The byte order mark that the input began with, then the header lines. (What follows
// the header in the text, entries or the buffer's spare bytes, may be read past it.)
void write_header(BlockWriter* out, const LicenceFile& licence) {
  if (licence.byte_order_mark) out->write("\xEF\xBB\xBF", 3);
  const char* end = licence.header + licence.header_length;
  for (const char* line = licence.header; line != end; line++) {
    line = out->write_to_line_end(line);
    out->end_line();
  }
}

// Every line of an entry ends in CR LF, its last line included. Text after the last line
// feed (an entry always ends in one) is written as it stands.
void write_entry_lines(BlockWriter* out, const char* entry) {
  for (;;) {
    entry = out->write_to_line_end(entry);
    if (*entry == '\0') return;
    out->end_line();
    entry++;
  }
}

// An entry as one line: each of its lines followed by a TAB, then CR LF.
void write_entry_as_one_line(BlockWriter* out, const char* entry) {
  for (;;) {
    entry = out->write_to_line_end(entry);
    if (*entry == '\0') break;
    out->write("\t", 1);
    entry++;
  }
  out->end_line();
}

// After sorting, consecutive entries lie scattered over the heap, and each would wait
// for its memory in turn. Asking for the memory of an entry this many places ahead keeps
// several reads going at once; asking never faults, also past the end of an entry.
// With these and the sort's prefetches, run-bench's rewrite of 10^6 entries takes 1.30 s
// (0.76 s CPU), without them 2.21 s (1.23 s CPU): medians of 14 runs.
constexpr int kPrefetchDistance = 16;
// A typical entry spans four cache lines.
constexpr int kCacheLine = 64;
constexpr int kEntryBytes = 4 * kCacheLine;

// Calls `write_entry` for every entry in list order.
template <typename WriteEntry>
void write_entries(BlockWriter* out, const LicenceFile& licence, WriteEntry write_entry) {
  for (int i = 0; i < licence.entry_count; i++) {
    if (i + kPrefetchDistance < licence.entry_count) {
      // (The asking stays in this loop: GCC drops a helper that does nothing but ask, as if
      // it had no effect.)
      const char* ahead = licence.entries[i + kPrefetchDistance];
      for (int offset = 0; offset < kEntryBytes; offset += kCacheLine)
        __builtin_prefetch(ahead + offset);
    }
    write_entry(out, licence.entries[i]);
  }
}

}  // namespace

void write_structured(BlockWriter* out, const LicenceFile& licence) {
  write_header(out, licence);
  write_entries(out, licence, write_entry_lines);
}

void write_single_line(BlockWriter* out, const LicenceFile& licence) {
  write_header(out, licence);
  write_entries(out, licence, write_entry_as_one_line);
}
