#include "run/licence_writer.h"

#include "run/whole_input.h"

// The writers read the text that the reading stage left in the input's buffer a word at a
// time, past the end of its last line.
static_assert(kSpareBytes >= BlockWriter::kReadPast);

namespace {

// The `length` bytes of lines at `lines`, each followed by a line feed, each as a line of
// its own. (What follows them in the text, more text or the buffer's spare bytes, may be
// read past them.)
void write_lines(BlockWriter* out, const char* lines, size_t length) {
  const char* end = lines + length;
  for (const char* line = lines; line != end; line++) {
    line = out->write_to_line_end(line);
    out->end_line();
  }
}

// The byte order mark that the input began with, then the header lines.
void write_header(BlockWriter* out, const LicenceFile& licence) {
  if (licence.byte_order_mark) out->write("\xEF\xBB\xBF", 3);
  write_lines(out, licence.header, licence.header_length);
}

// The comment lines that describe the entry at `entry`, each a line of its own.
void write_comments_above(BlockWriter* out, const LicenceFile& licence, const char* entry) {
  size_t length = comments_above(licence, entry);
  if (length > 0) write_lines(out, entry - length, length);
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
constexpr int kPrefetchDistance = 16;
// A typical entry spans four cache lines.
constexpr int kCacheLine = 64;
constexpr int kEntryBytes = 4 * kCacheLine;

// Calls `write_entry` for every entry in list order.
template <typename WriteEntry>
void write_entries(BlockWriter* out, const LicenceFile& licence, WriteEntry write_entry) {
  char* const* entries = licence.entries;
  int count = licence.entry_count;
  for (int i = 0; i < count; i++) {
    if (i + kPrefetchDistance < count) {
      // (The asking stays in this loop: GCC drops a helper that does nothing but ask, as if
      // it had no effect.)
      const char* ahead = entries[i + kPrefetchDistance];
      for (int offset = 0; offset < kEntryBytes; offset += kCacheLine)
        __builtin_prefetch(ahead + offset);
    }
    write_entry(out, entries[i]);
  }
}

}  // namespace

void write_structured(BlockWriter* out, const LicenceFile& licence) {
  write_header(out, licence);
  write_entries(out, licence, [&licence](BlockWriter* writer, const char* entry) {
    write_comments_above(writer, licence, entry);
    write_entry_lines(writer, entry);
  });
  write_lines(out, licence.closing, licence.closing_length);
}

void write_single_line(BlockWriter* out, const LicenceFile& licence) {
  write_header(out, licence);
  write_entries(out, licence, [&licence](BlockWriter* writer, const char* entry) {
    write_comments_above(writer, licence, entry);
    write_entry_as_one_line(writer, entry);
  });
  write_lines(out, licence.closing, licence.closing_length);
}
