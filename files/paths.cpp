#include "files/paths.h"

#include "base/bounded_copies.h"
#include "files/filesystem.h"

int lastpos(const char* text, char c) {
  if (!text) return 0;
  int position = 0;
  while (text[position]) position++;
  // The terminator is part of the scan, so searching for NUL finds it.
  for (int i = position; i >= 0; i--) {
    if (text[i] == c) return i + 1;
  }
  return 0;
}

const char* strip_ext(const char* path) {
  static char stem[kPathBytes + 1];
  if (!path || !*path) return path;
  int dot = lastpos(path, '.');
  if (dot == 0) return path;
  // A dot before the last separator belongs to a folder name, not to the file's name.
  for (const char* p = path + dot; *p; p++) {
    if (is_path_separator(*p)) return path;
  }
  copystr(stem, path, dot - 1 < kPathBytes ? dot - 1 : kPathBytes);
  return stem;
}

const char* file_name_of(const char* path) {
  const char* name = path;
  for (const char* p = path; *p; p++) {
    if (is_path_separator(*p)) name = p + 1;
  }
  return name;
}

bool same_file_or_path(const char* a, const char* b) {
  FileIdentity first, second;
  if (file_identity(a, &first) && file_identity(b, &second)) return same_file(first, second);
  return same_path(a, b);
}
