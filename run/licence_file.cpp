#include "run/licence_file.h"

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

// Makes room in the open entry's buffer for `more` bytes and a terminator.
bool reserve(LicenceFile* licence, size_t more) {
  size_t needed = licence->open_length + more + 1;
  if (needed < more) return false;
  if (needed <= licence->open_capacity) return true;
  size_t capacity = licence->open_capacity ? licence->open_capacity : 256;
  while (capacity < needed) capacity = capacity * 2 > capacity ? capacity * 2 : needed;
  char* grown = static_cast<char*>(realloc(licence->open_text, capacity));
  if (!grown) return false;
  licence->open_text = grown;
  licence->open_capacity = capacity;
  return true;
}

}  // namespace

bool add_header_line(LicenceFile* licence, const char* line) {
  return append(&licence->header_lines, &licence->header_count, line);
}

bool open_entry(LicenceFile* licence, const char* line, size_t length) {
  licence->licence_count++;
  if (!close_entry(licence)) return false;
  licence->entry_is_open = true;
  licence->open_length = 0;
  return extend_entry(licence, line, length);
}

bool extend_entry(LicenceFile* licence, const char* line, size_t length) {
  if (!reserve(licence, length + 1)) return false;
  // A line holds no line feed, so the one after it marks where it ends, TABs and all.
  char* end = licence->open_text + licence->open_length;
  memcpy(end, line, length);
  end[length] = '\n';
  end[length + 1] = '\0';
  licence->open_length += length + 1;
  return true;
}

bool close_entry(LicenceFile* licence) {
  if (!licence->entry_is_open) return true;
  licence->entry_is_open = false;
  return append(&licence->entries, &licence->entry_count, licence->open_text);
}

bool add_module_key(LicenceFile* licence, const char* key) {
  return append(&licence->modules, &licence->module_count, key);
}

void sort_licence(LicenceFile* licence) {
  if (licence->entry_count > 0) sort_line_list(&licence->entries, licence->entry_count, 1, 1);
}

void sort_module_keys(LicenceFile* licence) {
  sort_list(&licence->modules, licence->module_count, 1, 1);
}

void forget_licence(LicenceFile* licence) {
  free_list(&licence->header_lines, licence->header_count);
  free_list(&licence->entries, licence->entry_count);
  free_list(&licence->modules, licence->module_count);
  free(licence->open_text);
  *licence = LicenceFile{};
}
