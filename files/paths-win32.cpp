#include <windows.h>

#include <cstring>

#include "files/folder-win32.h"
#include "files/paths.h"
#include "files/wide_names-win32.h"

namespace {

// The final path of the file or folder at `path`, as the system names it when it is open.
bool final_path_at(const char* path, char* final_path) {
  // No access asked, every sharing allowed: this never stands in anyone's way.
  HANDLE handle = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  bool named = final_path_of(handle, final_path);
  CloseHandle(handle);
  return named;
}

// The full path `full` of a file (its name at `leaf`) with the links on its way resolved:
// the file's own final path where it exists, else its folder's and its name. Devices are
// never opened: that alone may act on them.
bool resolve_links(const char* full, const char* leaf, char* resolved) {
  if (strncmp(full, "\\\\.\\", 4) == 0) return false;
  if (GetFileAttributesA(full) != INVALID_FILE_ATTRIBUTES) return final_path_at(full, resolved);
  char folder[kPathBytes + 1];
  memcpy(folder, full, leaf - full);
  folder[leaf - full] = '\0';
  if (!final_path_at(folder, resolved)) return false;
  size_t length = strlen(resolved);
  const char* separator = length > 0 && resolved[length - 1] == '\\' ? "" : "\\";
  int total = snprintf(resolved + length, kPathBytes + 1 - length, "%s%s", separator, leaf);
  return total >= 0 && length + total <= kPathBytes && path_length(resolved) <= kPathLength;
}

}  // namespace

// As the system opens it: a link on the way leads to its target, which is then the file
// that the run reads, backs up and replaces, with the names beside it derived from its
// own. A path that names the same as typed, letter case aside, stays as typed.
char* full_path(const char* name, char* field) {
  memset(field, 0, kPathBytes);
  if (!name || !*name) return field;
  char typed[kPathBytes + 1];
  char* leaf = nullptr;
  DWORD length = GetFullPathNameA(name, sizeof typed, typed, &leaf);
  // A result that does not fit comes back as the size it would need.
  if (length == 0 || length >= sizeof typed || path_length(typed) > kLongestPath) return field;
  char resolved[kPathBytes + 1];
  const char* path = typed;
  if (leaf && *leaf && resolve_links(typed, leaf, resolved) && !same_path(resolved, typed)) {
    path = resolved;
  }
  if (path_length(path) <= kLongestPath) strcpy(field, path);
  return field;
}

// Windows' own calls take a path in UTF-16, and count its limit there. A name that is no
// text in the program's code page is counted by its bytes as well, so that one within the
// limit always fits a path field.
int path_length(const char* path) {
  int units = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0) - 1;
  int bytes = static_cast<int>(strlen(path));
  return units < (bytes + 2) / 3 ? (bytes + 2) / 3 : units;
}

bool is_path_separator(char c) {
  return c == '\\' || c == '/';
}

bool same_path(const char* a, const char* b) {
  return same_name_ignoring_case(a, b);
}

bool slash_may_start_path() {
  return false;
}
