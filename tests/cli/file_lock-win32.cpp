#include <windows.h>

#include <map>
#include <string>

#include "tests/cli/file_lock.h"

namespace {

// Handles this process holds open to keep files locked, by full path.
std::map<std::string, HANDLE>& held_files() {
  static std::map<std::string, HANDLE> held;
  return held;
}

// The same name for every spelling of a path: '/' or '\', "." and "..", letter case.
std::string key_of(const std::string& path) {
  char full[MAX_PATH + 1];
  DWORD length = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
  std::string key = length > 0 && length < sizeof full ? std::string(full, length) : path;
  CharLowerBuffA(key.data(), key.size());
  return key;
}

}  // namespace

// A file that another process holds open without sharing delete access can be neither
// deleted nor renamed, also by an administrator; reading and writing it stay possible.
// Nothing stops files being created in a folder short of access rights, which Wine does
// not enforce, so folders are not locked.
bool lock_path(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return false;
  }
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  unlock_path(path);
  held_files()[key_of(path)] = file;
  return true;
}

void unlock_path(const std::string& path) {
  auto held = held_files().find(key_of(path));
  if (held == held_files().end()) return;
  CloseHandle(held->second);
  held_files().erase(held);
}
