#include "run/licence_file.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "incw/string_list.h"

namespace {

// Appends a copy of `text` to a list; false when memory ran out.
bool append(char*** list, int* count, const char* text) {
  char* item = const_cast<char*>(text);
  int grown = add_to_list(list, *count, &item, 1, 0);
  if (grown == *count) return false;
  *count = grown;
  return (*list)[grown - 1] != nullptr;
}

// Makes `*array` hold `new_capacity` items; false, with it unchanged, when memory ran out.
template <typename Item>
bool grow(Item** array, size_t new_capacity) {
  void* grown = realloc(*array, new_capacity * sizeof(Item));
  if (grown == nullptr) return false;
  *array = static_cast<Item*>(grown);
  return true;
}

}  // namespace

bool add_header_line(LicenceFile* licence, const char* line) {
  return append(&licence->header_lines, &licence->header_count, line);
}

bool add_entry(LicenceFile* licence, char* entry, bool keep_line, int64_t line) {
  // The entries stay in the text, so their array is a plain one and holds no copies.
  if (static_cast<size_t>(licence->entry_count) == licence->entry_capacity) {
    size_t capacity = licence->entry_capacity ? licence->entry_capacity * 2 : 64;
    if (capacity > INT32_MAX) return false;
    if (keep_line && !grow(&licence->entry_lines, capacity)) return false;
    if (!grow(&licence->entries, capacity)) return false;
    licence->entry_capacity = capacity;
  }
  if (keep_line) licence->entry_lines[licence->entry_count] = line;
  licence->entries[licence->entry_count++] = entry;
  return true;
}

void move_text(LicenceFile* licence, char* text, ptrdiff_t distance) {
  licence->text = text;
  // The old pointers no longer point into any block, so they move as plain numbers.
  for (int i = 0; i < licence->entry_count; i++) {
    auto moved = reinterpret_cast<uintptr_t>(licence->entries[i]) + distance;
    licence->entries[i] = reinterpret_cast<char*>(moved);
  }
}

namespace {

// The size of a block of module keys; a key longer than a block gets one of its own.
constexpr size_t kKeyBlockSize = 64 << 10;

// Makes room for `size` more bytes of keys; false when memory ran out.
bool room_for_key(LicenceFile* licence, size_t size) {
  if (licence->module_room >= size) return true;
  if (size > SIZE_MAX - sizeof(char*)) return false;
  size_t block_size = std::max(kKeyBlockSize, sizeof(char*) + size);
  char* block = static_cast<char*>(malloc(block_size));
  if (block == nullptr) return false;
  memcpy(block, &licence->module_block, sizeof(char*));
  licence->module_block = block;
  licence->module_free = block + sizeof(char*);
  licence->module_room = block_size - sizeof(char*);
  return true;
}

}  // namespace

bool add_module_key(LicenceFile* licence, const char* key, size_t length) {
  if (length == SIZE_MAX) return false;
  size_t size = length + 1;
  if (static_cast<size_t>(licence->module_count) == licence->module_capacity) {
    size_t capacity = licence->module_capacity ? licence->module_capacity * 2 : 64;
    if (capacity > INT32_MAX || !grow(&licence->modules, capacity)) return false;
    licence->module_capacity = capacity;
  }
  if (!room_for_key(licence, size)) return false;
  char* copy = licence->module_free;
  memcpy(copy, key, length);
  copy[length] = '\0';
  licence->module_free += size;
  licence->module_room -= size;
  licence->module_bytes += length;
  licence->modules[licence->module_count++] = copy;
  return true;
}

void sort_licence(LicenceFile* licence) {
  if (licence->entry_count > 0) sort_line_list(&licence->entries, licence->entry_count, 1, 1);
}

int64_t first_unsorted_entry_line(const LicenceFile& licence, int64_t* line_ahead) {
  int index = first_unsorted_line(licence.entries, licence.entry_count, 1, 1);
  if (index <= 0) return 0;
  *line_ahead = licence.entry_lines[index - 1];
  return licence.entry_lines[index];
}

void sort_module_keys(LicenceFile* licence) {
  sort_list(&licence->modules, licence->module_count, 1, 1);
}

void forget_licence(LicenceFile* licence) {
  free_list(&licence->header_lines, licence->header_count);
  free(licence->entries);
  free(licence->entry_lines);
  free(licence->modules);
  while (char* block = licence->module_block) {
    memcpy(&licence->module_block, block, sizeof(char*));
    free(block);
  }
  free(licence->text);
  close_input_file(&licence->source);
  *licence = LicenceFile{};
}
