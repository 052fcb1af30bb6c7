// The sort engine: string lists sorted by keys of their first bytes, radix by radix.
#include "licence/string_list.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/ascii_case.h"
#include "base/beside.h"

namespace {

// The value by which each byte sorts: its own, or with `nocase` A-Z as a-z, and with
// `line_feed_as_tab` a line feed as a TAB. Only NUL sorts as 0.
struct ByteOrder {
  unsigned char value[256];
};

constexpr ByteOrder make_byte_order(bool nocase, bool line_feed_as_tab) {
  ByteOrder order{};
  for (unsigned byte = 0; byte < 256; ++byte)
    order.value[byte] = static_cast<unsigned char>(nocase ? fold_letter(byte) : byte);
  if (line_feed_as_tab) order.value[static_cast<unsigned char>('\n')] = '\t';
  return order;
}

// By [nocase][line_feed_as_tab].
constexpr ByteOrder kByteOrders[2][2] = {
    {make_byte_order(false, false), make_byte_order(false, true)},
    {make_byte_order(true, false), make_byte_order(true, true)},
};

unsigned sort_byte(unsigned char byte, const ByteOrder& bytes) {
  return bytes.value[byte];
}

// -1, 0 or 1 as `a` sorts before, with or after `b`: bytes compared by their sort
// values, a string before every longer string it begins.
int compare_strings(const char* a, const char* b, const ByteOrder& bytes) {
  const auto* left = reinterpret_cast<const unsigned char*>(a);
  const auto* right = reinterpret_cast<const unsigned char*>(b);
  for (;; ++left, ++right) {
    unsigned left_byte = sort_byte(*left, bytes);
    unsigned right_byte = sort_byte(*right, bytes);
    if (left_byte != right_byte) return left_byte < right_byte ? -1 : 1;
    if (left_byte == 0) return 0;
  }
}

}  // namespace

namespace {

// How the strings of one sort are ordered: by which byte values, ascending or descending.
struct SortOrder {
  const ByteOrder& bytes;
  bool descending;

  bool before(const char* a, const char* b) const {
    int result = compare_strings(a, b, bytes);
    return descending ? result > 0 : result < 0;
  }
  // XORed into every key byte: flipped bytes sort the other way round, so the sorts below
  // only ever sort up, and a string's end (NUL, 0) then sorts after every byte.
  unsigned flip() const { return descending ? 0xFF : 0; }
};

// A string with its next eight sort bytes packed big-endian, each XORed with the order's
// flip, so that comparing keys as integers compares those bytes in the order's direction;
// a string that ends inside them is padded with its end (a NUL byte, flipped).
struct SortKey {
  uint64_t key;
  char* string;
};

const size_t kKeyBytes = sizeof(uint64_t);

uint64_t key_at(const char* text, const SortOrder& order) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  uint64_t key = 0;
  for (int shift = 56; shift >= 0 && *bytes != '\0'; shift -= 8, ++bytes)
    key |= static_cast<uint64_t>(sort_byte(*bytes, order.bytes)) << shift;
  return order.descending ? ~key : key;
}

// The key's byte `byte`, counted from its most significant (the string's first).
unsigned key_byte(uint64_t key, size_t byte) {
  return (key >> (8 * (kKeyBytes - 1 - byte))) & 0xFF;
}

// True when the key's strings end inside it: then keys that are equal belong to equal
// strings.
bool ends_inside(uint64_t key, const SortOrder& order) {
  return key_byte(key, kKeyBytes - 1) == order.flip();
}

// Strings are read this many places ahead of their use: the memory of strings taken from
// all over the heap then comes in several reads at once instead of one after another.
const ptrdiff_t kPrefetchDistance = 16;

// The length of the start that `text` shares with `model`, in sort values, at most
// `length`.
size_t shared_length(const char* text, const char* model, size_t length, const ByteOrder& order) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  const auto* model_bytes = reinterpret_cast<const unsigned char*>(model);
  size_t same = 0;
  while (same < length && sort_byte(bytes[same], order) == sort_byte(model_bytes[same], order))
    ++same;
  return same;
}

// The length of the start that all `count` strings share, in their sort values.
size_t common_prefix_length(char* const* strings, int count, const ByteOrder& order) {
  size_t length = strlen(strings[0]);
  for (int i = 1; i < count && length > 0; ++i) {
    if (count - i > kPrefetchDistance) __builtin_prefetch(strings[i + kPrefetchDistance]);
    length = shared_length(strings[i], strings[0], length, order);
  }
  return length;
}

// Makes the key of every string in [begin, end) at `offset`.
void make_keys(SortKey* begin, SortKey* end, size_t offset, const SortOrder& order) {
  for (SortKey* entry = begin; entry != end; ++entry) {
    if (end - entry > kPrefetchDistance)
      __builtin_prefetch(entry[kPrefetchDistance].string + offset);
    entry->key = key_at(entry->string + offset, order);
  }
}

// From this many keys on, a second thread takes a share of the sort: starting it costs
// less than a tenth of what it takes over.
const ptrdiff_t kSmallestSharedSort = 1 << 16;

// Makes the keys of strings [from, to) at `offset`, as long as they share their first
// `offset` bytes with the first string, and returns how much of it they all share: a
// string that breaks it may end inside it, so its key and those after it wait (they are 0).
size_t make_keys_sharing(SortKey* keys, char* const* strings, int from, int to, size_t offset,
                         const SortOrder& order) {
  size_t shared = offset;
  for (int i = from; i < to; ++i) {
    if (to - i > kPrefetchDistance) __builtin_prefetch(strings[i + kPrefetchDistance]);
    shared = shared_length(strings[i], strings[0], shared, order.bytes);
    uint64_t key = shared == offset ? key_at(strings[i] + offset, order) : 0;
    keys[i] = SortKey{key, strings[i]};
  }
  return shared;
}

// Makes the keys of all `count` strings past the start that they all share, and returns
// that start's length. Licence entries share long starts ("LICENSE "), which the sort then
// skips once instead of in every string. Each read of a string is a cache miss, so the
// start that the first few strings share is taken for all while the keys are made, in one
// read of each string in the list's order (a long list's second half by a second thread);
// only a later string that breaks it costs a second read of them all.
size_t make_first_keys(SortKey* keys, char* const* strings, int count, const SortOrder& order) {
  const int kFirstFew = 16;
  size_t offset = strlen(strings[0]);
  for (int i = 1; i < count && i < kFirstFew; ++i)
    offset = shared_length(strings[i], strings[0], offset, order.bytes);
  size_t shared = offset;
  int half = count;
  if (count >= kSmallestSharedSort && Beside::has_second_processor()) half = count / 2;
  size_t shared_after = offset;
  {
    Beside second;
    if (half < count) {
      second.start(
          [&] { shared_after = make_keys_sharing(keys, strings, half, count, offset, order); });
    }
    shared = make_keys_sharing(keys, strings, 0, half, offset, order);
  }
  shared = std::min(shared, shared_after);
  if (shared < offset) make_keys(keys, keys + count, shared, order);
  return shared;
}

// True when `a` sorts before `b`, both keys made at `offset`.
bool sorts_before(const SortKey& a, const SortKey& b, size_t offset, const SortOrder& order) {
  if (a.key != b.key) return a.key < b.key;
  if (ends_inside(a.key, order)) return false;  // equal strings
  return order.before(a.string + offset + kKeyBytes, b.string + offset + kKeyBytes);
}

// Below this many keys an insertion sort is quicker than a counting pass.
const ptrdiff_t kSmallestRadixSort = 64;

// Sorts the few keys of [begin, end), made at `offset`, stably: by key, and keys that tie
// by the rest of their strings, whose memory is asked for all at once before any is read.
void sort_few(SortKey* begin, SortKey* end, size_t offset, const SortOrder& order) {
  for (SortKey* next = begin + 1; next < end; ++next) {
    SortKey moving = *next;
    SortKey* place = next;
    for (; place != begin && moving.key < place[-1].key; --place) *place = place[-1];
    *place = moving;
  }
  bool ties = false;
  for (SortKey* entry = begin + 1; entry < end; ++entry) {
    if (entry->key != entry[-1].key || ends_inside(entry->key, order)) continue;
    __builtin_prefetch(entry[-1].string + offset + kKeyBytes);
    __builtin_prefetch(entry->string + offset + kKeyBytes);
    ties = true;
  }
  if (!ties) return;
  for (SortKey* next = begin + 1; next < end; ++next) {
    if (next->key != next[-1].key) continue;
    SortKey moving = *next;
    SortKey* place = next;
    for (; place != begin && sorts_before(moving, place[-1], offset, order); --place)
      *place = place[-1];
    *place = moving;
  }
}

// The counts of one counting pass, off the stack, which may be small.
struct ByteCounts {
  size_t counts[256];
};

// Counts the keys of [begin, end) by their byte `byte`; returns the bits in which any key
// differs from the first.
uint64_t count_byte(const SortKey* begin, const SortKey* end, size_t byte, ByteCounts& counts) {
  memset(counts.counts, 0, sizeof counts.counts);
  uint64_t first = begin->key;
  uint64_t differences = 0;
  for (const SortKey* entry = begin; entry != end; ++entry) {
    ++counts.counts[key_byte(entry->key, byte)];
    differences |= entry->key ^ first;
  }
  return differences;
}

// Moves the keys of [begin, end) into the order of their byte `byte`, stably, through
// `spare`, with the `counts` of that byte; returns the value of that byte that most keys
// share.
unsigned spread_by_byte(SortKey* begin, SortKey* end, SortKey* spare, size_t byte,
                        ByteCounts& counts) {
  unsigned most_common = 0;
  for (size_t value = 0, place = 0; value < 256; ++value) {
    size_t keys_with_value = counts.counts[value];
    if (keys_with_value > counts.counts[most_common]) most_common = value;
    counts.counts[value] = place;
    place += keys_with_value;
  }
  for (const SortKey* entry = begin; entry != end; ++entry)
    spare[counts.counts[key_byte(entry->key, byte)]++] = *entry;
  std::copy(spare, spare + (end - begin), begin);
  return most_common;
}

// The end of the run of keys from `begin` that share byte `byte`.
SortKey* run_end(SortKey* begin, SortKey* end, size_t byte) {
  unsigned value = key_byte(begin->key, byte);
  SortKey* entry = begin + 1;
  while (entry != end && key_byte(entry->key, byte) == value) ++entry;
  return entry;
}

// Sorts [begin, end), whose keys were made at `offset` and agree in their first `byte`
// bytes, by the rest of their strings, stably: a radix sort from the most significant byte,
// one byte a pass, where buckets of alike keys cost one read each and few keys go to
// sort_few. `spare` holds as many keys. Of the buckets that one pass makes the largest is
// sorted by this loop and the others by calls of their own, each of at most half the keys,
// so the calls nest at most log2(count) deep, however long the strings.
void sort_bucket(SortKey* begin, SortKey* end, SortKey* spare, ByteCounts& counts, size_t offset,
                 size_t byte, const SortOrder& order) {
  while (end - begin >= kSmallestRadixSort) {
    uint64_t differences = byte < kKeyBytes ? count_byte(begin, end, byte, counts) : 0;
    if (differences == 0) {
      // All keys alike: equal strings when they ended inside them, else the strings' next
      // bytes decide.
      if (ends_inside(begin->key, order)) return;
      offset += kKeyBytes;
      make_keys(begin, end, offset, order);
      byte = 0;
      continue;
    }
    size_t unlike = __builtin_clzll(differences) / 8;
    if (unlike != byte) {
      byte = unlike;
      continue;
    }
    unsigned most_common = spread_by_byte(begin, end, spare, byte, counts);
    SortKey* largest = nullptr;
    SortKey* largest_end = nullptr;
    for (SortKey* run = begin; run != end;) {
      SortKey* next = run_end(run, end, byte);
      unsigned value = key_byte(run->key, byte);
      if (value == most_common) {
        largest = run;
        largest_end = next;
      } else if (next - run > 1 && value != order.flip()) {  // not equal strings
        sort_bucket(run, next, spare + (run - begin), counts, offset, byte + 1, order);
      }
      run = next;
    }
    if (key_byte(largest->key, byte) == order.flip()) return;
    spare += largest - begin;
    begin = largest;
    end = largest_end;
    ++byte;
  }
  sort_few(begin, end, offset, order);
}

// Sorts each bucket of [begin, end), which hold keys that agree in their first `byte`
// bytes and were spread by byte `byte`, as sort_bucket does; `spare` lines up with `begin`.
void sort_buckets(SortKey* begin, SortKey* end, SortKey* spare, ByteCounts& counts, size_t offset,
                  size_t byte, const SortOrder& order) {
  for (SortKey* run = begin; run != end;) {
    SortKey* next = run_end(run, end, byte);
    if (next - run > 1 && key_byte(run->key, byte) != order.flip()) {  // not equal strings
      sort_bucket(run, next, spare + (run - begin), counts, offset, byte + 1, order);
    }
    run = next;
  }
}

// The bucket boundary of the `count` keys that spread_by_byte has just spread with
// `counts` (each count is now where its bucket ends) nearest their middle.
size_t boundary_near_middle(size_t count, const ByteCounts& counts) {
  size_t middle = count / 2;
  size_t nearest = count;
  for (size_t bucket_end : counts.counts) {
    size_t distance = bucket_end > middle ? bucket_end - middle : middle - bucket_end;
    size_t best = nearest > middle ? nearest - middle : middle - nearest;
    if (distance < best) nearest = bucket_end;
  }
  return nearest;
}

// Sorts [begin, end) as sort_bucket does, on two processors when there are enough keys:
// the first byte in which the keys differ parts them into buckets that sort on their own,
// and a second thread sorts those after the boundary nearest the middle, each thread with
// counts of its own. Where no thread can be started the caller sorts both.
void sort_shared(SortKey* begin, SortKey* end, SortKey* spare, ByteCounts* counts, size_t offset,
                 const SortOrder& order) {
  uint64_t differences = 0;
  if (end - begin >= kSmallestSharedSort && Beside::has_second_processor())
    differences = count_byte(begin, end, 0, counts[0]);
  if (differences == 0) {
    sort_bucket(begin, end, spare, counts[0], offset, 0, order);
    return;
  }
  size_t byte = __builtin_clzll(differences) / 8;
  if (byte != 0) count_byte(begin, end, byte, counts[0]);
  spread_by_byte(begin, end, spare, byte, counts[0]);
  SortKey* split = begin + boundary_near_middle(end - begin, counts[0]);
  SortKey* split_spare = spare + (split - begin);
  Beside second;
  second.start([=] { sort_buckets(split, end, split_spare, counts[1], offset, byte, order); });
  sort_buckets(begin, split, spare, counts[0], offset, byte, order);
}

void sort_strings(char** strings, int count, SortOrder order) {
  auto* keys = static_cast<SortKey*>(sort_list_memory(count * sizeof(SortKey)));
  if (keys == nullptr) {
    // No room for keys: comparing the strings past their common start sorts the same,
    // only slower. The stable sort makes do without memory of its own.
    size_t offset = common_prefix_length(strings, count, order.bytes);
    std::stable_sort(strings, strings + count, [order, offset](const char* a, const char* b) {
      return order.before(a + offset, b + offset);
    });
    return;
  }
  size_t offset = make_first_keys(keys, strings, count, order);
  auto* spare =
      static_cast<SortKey*>(sort_list_memory(count * sizeof(SortKey) + 2 * sizeof(ByteCounts)));
  if (spare != nullptr) {
    auto* counts = reinterpret_cast<ByteCounts*>(spare + count);
    sort_shared(keys, keys + count, spare, counts, offset, order);
  } else {
    // Without scratch memory the keys are merge sorted, which makes do with less.
    std::stable_sort(keys, keys + count, [offset, order](const SortKey& a, const SortKey& b) {
      return sorts_before(a, b, offset, order);
    });
  }
  for (int i = 0; i < count; ++i) strings[i] = keys[i].string;
  free(spare);
  free(keys);
}

}  // namespace

void* (*sort_list_memory)(size_t bytes) = malloc;

void sort_list(char*** list, int count, int order, int nocase) {
  if (list == nullptr || *list == nullptr || count < 2) return;
  sort_strings(*list, count, SortOrder{kByteOrders[nocase != 0][false], order != 1});
}

void sort_line_list(char*** list, int count, int order, int nocase) {
  if (list == nullptr || *list == nullptr || count < 2) return;
  sort_strings(*list, count, SortOrder{kByteOrders[nocase != 0][true], order != 1});
}

int first_unsorted_line(char** list, int count, int order, int nocase) {
  if (list == nullptr) return 0;
  SortOrder sort_order{kByteOrders[nocase != 0][true], order != 1};
  for (int i = 1; i < count; ++i) {
    if (sort_order.before(list[i], list[i - 1])) return i;
  }
  return 0;
}
