// A written file is reached by its path as the system follows it (whose link it is goes
// unchecked here, as for the input), and held in the folder of the file the name leads to.
#include <windows.h>

#include <cstring>

#include "files/folder-win32.h"
#include "files/written_file.h"

namespace {

// The full path of `path`, in `start` when given.
bool full_path_of(const Folder* start, const char* path, char* full) {
  char joined[kPathBytes + 1];
  if (start) {
    int length = snprintf(joined, sizeof joined, "%s%s", start->path, path);
    if (length < 0 || length > kPathBytes || path_length(joined) > kLongestPath) return false;
    path = joined;
  }
  // A result that does not fit comes back as the size it would need.
  DWORD length = GetFullPathNameA(path, kPathBytes + 1, full, nullptr);
  return length > 0 && length <= kPathBytes && path_length(full) <= kLongestPath;
}

// Opens what the name leads to, a link followed, without asking for any access.
HANDLE open_led_to(const char* path) {
  return CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Holds the folder of the ordinary file open as `handle`, found by its final path.
Reached hold_file(HANDLE handle, WrittenFile* file) {
  BY_HANDLE_FILE_INFORMATION info;
  char final_path[kPathBytes + 1];
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))) {
    return Reached::kNotRegular;
  }
  if (!final_path_of(handle, final_path) ||
      !open_folder_of(final_path, &file->folder, file->name)) {
    return Reached::kNoFolder;
  }
  file->exists = stamp_in(file->folder, file->name, &file->stamp) && !file->stamp.is_link &&
                 same_file(file->stamp.identity, identity_of(info));
  return file->exists ? Reached::kReached : Reached::kNotRegular;
}

}  // namespace

Reached reach_written_file(const Folder* start, const char* path, WrittenFile* file) {
  *file = WrittenFile{};
  char full[kPathBytes + 1];
  // A device's name (\\.\ and the like) is never opened: that alone may act on it.
  if (strncmp(path, "\\\\.\\", 4) == 0) return Reached::kNotRegular;
  if (!full_path_of(start, path, full)) return Reached::kNoFolder;
  if (strncmp(full, "\\\\.\\", 4) == 0) return Reached::kNotRegular;
  DWORD attributes = GetFileAttributesA(full);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    bool held = open_folder_of(full, &file->folder, file->name);
    return held ? Reached::kReached : Reached::kNoFolder;
  }
  if (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) return Reached::kNotRegular;
  HANDLE handle = open_led_to(full);
  if (handle == INVALID_HANDLE_VALUE) return Reached::kNotRegular;
  Reached reached = hold_file(handle, file);
  CloseHandle(handle);
  if (reached != Reached::kReached) let_go_of(file);
  return reached;
}

void let_go_of(WrittenFile* file) {
  close_folder(&file->folder);
  *file = WrittenFile{};
}
