#include "licence/licence_file.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "io/heap_hint.h"
#include "licence/string_list.h"

namespace {

// Makes `*array` hold `new_capacity` items; false, with it unchanged, when memory ran out.
template <typename Item>
bool grow_array(Item** array, size_t new_capacity) {
  void* grown = realloc(*array, new_capacity * sizeof(Item));
  if (grown == nullptr) return false;
  *array = static_cast<Item*>(grown);
  return true;
}

}  // namespace

void add_header_line(LicenceFile* licence, char* line, size_t length) {
  if (licence->header == nullptr) licence->header = line;
  licence->header_length += length + 1;
  licence->header_count++;
}

bool add_entry(LicenceFile* licence, char* entry, bool check_order, int64_t line) {
  // The entries stay in the text, so their array is a plain one and holds no copies.
  if (static_cast<size_t>(licence->entry_count) == licence->entry_capacity) {
    size_t capacity = licence->entry_capacity ? licence->entry_capacity * 2 : 64;
    if (capacity > INT32_MAX || !grow_array(&licence->entries, capacity)) return false;
    licence->entry_capacity = capacity;
  }
  int count = licence->entry_count;
  licence->entries[licence->entry_count++] = entry;
  // A check compares each entry with the one before it as it comes, and keeps nothing more.
  if (!check_order) return true;
  if (count > 0 && licence->first_unsorted_line == 0 &&
      first_unsorted_line(licence->entries + count - 1, 2, kAscending, kIgnoringCase) == 1) {
    licence->first_unsorted_line = line;
    licence->unsorted_line_ahead = licence->last_entry_line;
  }
  licence->last_entry_line = line;
  return true;
}

void move_text(LicenceFile* licence, char* text, ptrdiff_t distance) {
  licence->text = text;
  licence->header = moved(licence->header, distance);
  licence->closing = moved(licence->closing, distance);
  for (int i = 0; i < licence->entry_count; i++) {
    licence->entries[i] = moved(licence->entries[i], distance);
  }
}

namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// The LICENSE line of the block at `block`: the first line that is not a comment.
const char* licence_line_of(const char* block) {
  while (is_comment_line(block, strcspn(block, "\n"))) block = strchr(block, '\n') + 1;
  return block;
}

}  // namespace

size_t comments_above(const LicenceFile& licence, const char* entry) {
  // The entries' blocks follow the header, each ended by a NUL; comments hold none.
  const char* first_block = licence.text + licence.header_length;
  const char* start = entry;
  while (start > first_block && start[-1] != '\0') start--;
  return entry - start;
}

const char* module_key(const char* line, size_t line_length, size_t* length) {
  const char* end = line + line_length;
  const char* word = line;
  for (int words_before = 2; words_before > 0 && word < end; words_before--) {
    while (word < end && !is_blank(*word)) word++;
    while (word < end && is_blank(*word)) word++;
  }
  const char* word_end = word;
  while (word_end < end && !is_blank(*word_end)) word_end++;
  *length = word_end - word;
  return word;
}

void take_module_keys(LicenceFile* licence) {
  char** keys = licence->entries;
  int count = 0;
  size_t bytes = 0;
  // The entries lie side by side after the header in the order they were read; walked
  // that way, keys that sort alike keep that order. Each key moves to the front of what
  // is spent, so that the keys lie close together for their sort: a key is never longer
  // than its entry, so the moving stays behind the entries still to be read.
  char* entry = licence->text + licence->header_length;
  char* free_room = entry;
  for (int i = 0; i < licence->entry_count; i++) {
    char* next = entry + strlen(entry) + 1;
    entry = const_cast<char*>(licence_line_of(entry));
    const char* line_end = strchr(entry, '\n');
    size_t line_length = line_end ? line_end - entry : next - 1 - entry;
    size_t length = 0;
    const char* key = module_key(entry, line_length, &length);
    if (length > 0) {
      char* moved_key = static_cast<char*>(memmove(free_room, key, length));
      moved_key[length] = '\0';
      keys[count++] = moved_key;
      free_room += length + 1;
      bytes += length;
    }
    entry = next;
  }
  licence->modules = keys;
  licence->module_count = count;
  licence->module_capacity = licence->entry_capacity;
  licence->module_bytes = bytes;
  licence->entries = nullptr;
  licence->entry_capacity = 0;
}

namespace {

// The memory that a run may take beside its input, as a share of the input and a fixed
// part for what every run takes; the program itself and its blocks of output take some of
// that part.
constexpr size_t kShareOfInput = 10;  // tenths
constexpr size_t kShareOfInputTaken = 3;
constexpr size_t kFixedRoom = 8 << 20;

// What a sort of `count` strings takes with its keys: two blocks of 16 bytes a string,
// and 16 KiB.
constexpr size_t keyed_sort_memory(size_t count) {
  return count * 32 + (16 << 10);
}

// The memory that the licence may still take beside its input.
size_t room_left(const LicenceFile& licence) {
  size_t allowed = licence.input_size / kShareOfInput * kShareOfInputTaken + kFixedRoom;
  size_t taken = (licence.entry_capacity + licence.module_capacity) * sizeof(char*);
  return allowed > taken ? allowed - taken : 0;
}

void* no_sort_memory(size_t) {
  return nullptr;
}

// Sorts `count` strings of `*list` with `sort`: with its keys when there is room for
// them, else without, comparing whole strings, which needs only the merge's half list.
void sort_in_room(const LicenceFile& licence, char*** list, int count,
                  void (*sort)(char***, int, int, int)) {
  if (count < 2) return;
  if (keyed_sort_memory(count) <= room_left(licence)) {
    sort(list, count, kAscending, kIgnoringCase);
    return;
  }
  void* (*memory)(size_t) = sort_list_memory;
  sort_list_memory = no_sort_memory;
  sort(list, count, kAscending, kIgnoringCase);
  sort_list_memory = memory;
}

}  // namespace

void sort_licence(LicenceFile* licence) {
  sort_in_room(*licence, &licence->entries, licence->entry_count, sort_line_list);
}

void sort_module_keys(LicenceFile* licence) {
  sort_in_room(*licence, &licence->modules, licence->module_count, sort_list);
}

void forget_licence(LicenceFile* licence) {
  free(licence->entries);
  free(licence->modules);
  free_large_block(licence->text, licence->text_size);
  *licence = LicenceFile{};
}
