#include <windows.h>

#include <cstring>

#include "run/paths.h"

char* full_path(const char* name, char* field) {
  memset(field, 0, kPathLength);
  if (!name || !*name) return field;
  char resolved[kPathLength];
  DWORD length = GetFullPathNameA(name, kPathLength, resolved, nullptr);
  // A result that does not fit comes back as the size it would need.
  if (length > 0 && length < kPathLength) memcpy(field, resolved, length + 1);
  return field;
}

bool is_path_separator(char c) {
  return c == '\\' || c == '/';
}

bool same_path(const char* a, const char* b) {
  return _stricmp(a, b) == 0;
}

bool slash_may_start_path() {
  return false;
}
