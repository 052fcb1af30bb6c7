#include "licence/licence_writer.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "base/beside.h"
#include "io/block_size.h"
#include "io/whole_input.h"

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

// Calls `write_entry` for the `count` entries from `entries` on, in list order.
template <typename WriteEntry>
void write_entry_range(BlockWriter* out, char* const* entries, int count, WriteEntry write_entry) {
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

// Gathering the entries, line by line from all over the input's buffer, costs more than
// writing them: a long text is gathered in chunks of about this many blocks' worth of
// text (1 MiB of the usual size), by two gatherers at once, each chunk written in its turn.
constexpr size_t kBlocksPerChunk = 16;
// A second gatherer pays from this many chunks on (16 MiB of text, some 10^5 entries of
// the usual size); a shorter text is gathered by the run's own thread alone.
constexpr int kChunksForTwoThreads = 16;

// The entries in chunks of the same number of entries each, the last one shorter, handed
// out in order to whichever gatherer asks next.
struct Chunks {
  char* const* entries;
  int entry_count;
  int entries_per_chunk;
  int count;
  std::atomic<int> next = 0;
};

void part_in_chunks(Chunks* chunks, const LicenceFile& licence, size_t chunk_bytes) {
  // The input's bytes after the header tell the size of the entries written from it, near
  // enough.
  size_t text_bytes = licence.input_size - std::min(licence.input_size, licence.header_length);
  size_t entry_bytes = text_bytes / licence.entry_count + 1;
  int per_chunk = static_cast<int>(std::max<size_t>(1, chunk_bytes / entry_bytes));
  chunks->entries = licence.entries;
  chunks->entry_count = licence.entry_count;
  chunks->entries_per_chunk = per_chunk;
  chunks->count = licence.entry_count / per_chunk + (licence.entry_count % per_chunk != 0);
}

// Turns at the text's destination for the gatherers: chunk after chunk in the order of
// their numbers, from 0, each chunk's bytes by one gatherer.
class WritingTurns {
 public:
  // Waits until every chunk before `chunk` has been written. False once a write has
  // failed: nothing more need be written.
  bool wait_for_turn(int chunk) {
    std::unique_lock lock(mutex_);
    turn_ended_.wait(lock, [&] { return next_chunk_ == chunk || failed_; });
    return !failed_;
  }

  // Ends the turn of the chunk being written, which got there whole or not.
  void end_turn(bool written) {
    {
      std::lock_guard lock(mutex_);
      if (!written) failed_ = true;
      next_chunk_++;
    }
    turn_ended_.notify_all();
  }

  // True once a write has failed: the chunks still to come need not be gathered.
  bool has_failed() const { return failed_.load(std::memory_order_relaxed); }

 private:
  std::mutex mutex_;
  std::condition_variable turn_ended_;
  int next_chunk_ = 0;
  // Set under the mutex, so that no waiter misses it; read without it between chunks.
  std::atomic<bool> failed_ = false;
};

// One gatherer's way to the destination: a block of its own, whose text waits for the
// turn of the chunk in hand before it goes on. A chunk that fits in the block waits only
// once it is whole, so that it is gathered while the other gatherer writes.
class Gatherer final : public BlockSink {
 public:
  Gatherer(BlockSink* destination, WritingTurns* turns, size_t block_size)
      : out_(this, block_size), destination_(destination), turns_(turns) {}

  bool put(const char* data, size_t length) override {
    return take_turn() && destination_->put(data, length);
  }

  void begin_chunk(int chunk) {
    chunk_ = chunk;
    has_turn_ = false;
  }

  // Writes what is left of the chunk in its turn and ends the turn. False once a write
  // (of either gatherer) has failed.
  bool end_chunk() {
    bool written = out_.flush() && take_turn();
    turns_->end_turn(written);
    return written && !turns_->has_failed();
  }

  // What the chunk in hand is gathered with.
  BlockWriter* writer() { return &out_; }

 private:
  bool take_turn() {
    if (has_turn_) return turn_ok_;
    has_turn_ = true;
    turn_ok_ = turns_->wait_for_turn(chunk_);
    return turn_ok_;
  }

  BlockWriter out_;
  BlockSink* destination_;
  WritingTurns* turns_;
  int chunk_ = 0;
  bool has_turn_ = false;
  bool turn_ok_ = false;
};

// Takes chunk after chunk, gathers it and writes it in its turn, until none is left or a
// write fails. The lowest chunk not yet written is always in the hands of a gatherer that
// waits for no other, so a gatherer alone (where no second thread could be had) takes them
// all in order.
template <typename WriteEntry>
void gather_chunks(Gatherer* gatherer, Chunks* chunks, WriteEntry write_entry) {
  for (;;) {
    int chunk = chunks->next.fetch_add(1, std::memory_order_relaxed);
    if (chunk >= chunks->count) return;
    int from = chunk * chunks->entries_per_chunk;
    int count = std::min(chunks->entries_per_chunk, chunks->entry_count - from);
    gatherer->begin_chunk(chunk);
    write_entry_range(gatherer->writer(), chunks->entries + from, count, write_entry);
    if (!gatherer->end_chunk()) return;
  }
}

// Writes the entries in chunks that the run's thread and a second gatherer beside it take
// by turns, once what `out` holds is written. False, with nothing written, when the text
// is too short for it or no memory was to be had: then `out` writes them. After a failed
// write `out` writes nothing more.
template <typename WriteEntry>
bool write_on_two_threads(BlockWriter* out, const LicenceFile& licence, WriteEntry write_entry) {
  if (licence.entry_count == 0) return false;
  size_t chunk_bytes = run_block_size() * kBlocksPerChunk;
  Chunks chunks;
  part_in_chunks(&chunks, licence, chunk_bytes);
  if (chunks.count < kChunksForTwoThreads) return false;
  // Room for a chunk somewhat larger than the average before it waits for its turn.
  WritingTurns turns;
  Gatherer first(out->sink(), &turns, 2 * chunk_bytes);
  Gatherer second(out->sink(), &turns, 2 * chunk_bytes);
  if (!first.writer()->has_block() || !second.writer()->has_block()) return false;
  if (!out->flush()) return true;  // a write has failed: nothing more to write
  {
    Beside beside;
    beside.start([&] { gather_chunks(&second, &chunks, write_entry); });
    gather_chunks(&first, &chunks, write_entry);
  }
  if (turns.has_failed()) out->abandon();
  return true;
}

// Calls `write_entry` for every entry in list order.
template <typename WriteEntry>
void write_entries(BlockWriter* out, const LicenceFile& licence, WriteEntry write_entry) {
  if (write_on_two_threads(out, licence, write_entry)) return;
  write_entry_range(out, licence.entries, licence.entry_count, write_entry);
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
