#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "run/filesystem.h"

bool path_exists(const char* path) {
  return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES;
}

void delete_file(const char* path) {
  remove(path);
}

void set_stdout_raw(bool raw) {
  fflush(stdout);
  _setmode(_fileno(stdout), raw ? _O_BINARY : _O_TEXT);
}

// In text mode a 0x1A byte ends the input; only a typist means it so.
void set_stdin_raw_unless_console() {
  DWORD mode = 0;
  if (!GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode)) _setmode(_fileno(stdin), _O_BINARY);
}

bool is_regular_file(const char* path) {
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES &&
         !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

bool file_identity(const char* path, FileIdentity* identity) {
  // No access asked, every sharing allowed: this never stands in anyone's way. A
  // reparse point (a link) is opened itself, a folder as well.
  HANDLE handle = CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  bool known = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  if (!known) return false;
  *identity = {info.dwVolumeSerialNumber,
               (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
               info.nNumberOfLinks};
  return true;
}

bool add_backup_name(const char* from, const char* to) {
  if (CreateHardLinkA(to, from, nullptr)) return true;
  if (GetLastError() == ERROR_ALREADY_EXISTS) return false;
  // CopyFile takes the attributes along and leaves no partial copy behind.
  return CopyFileA(from, to, TRUE) != 0;
}

namespace {

// A stream over an open file handle, which it then owns; null (the handle closed) when
// none can be made.
FILE* stream_of(HANDLE handle, int flags, const char* mode) {
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags);
  if (fd < 0) {
    CloseHandle(handle);
    return nullptr;
  }
  FILE* file = _fdopen(fd, mode);
  if (!file) _close(fd);
  return file;
}

}  // namespace

FILE* create_new_file(const char* path, const char*, bool* name_taken) {
  // The new file takes its permissions from the folder, as any new file there would.
  HANDLE handle = CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    *name_taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
    return nullptr;
  }
  *name_taken = false;
  return stream_of(handle, _O_WRONLY | _O_BINARY, "wb");
}

bool close_on_disk(FILE* file) {
  bool done = fflush(file) == 0 && !ferror(file);
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  done = done && FlushFileBuffers(handle) != 0;
  return fclose(file) == 0 && done;
}

bool replace_with(const char* from, const char* to) {
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// The console's Ctrl+C ends the process from a thread of its own while the file is
// still open; what is left is a temporary file that no run takes for anything else.
void delete_when_interrupted(const char*) {}

// The link itself is opened, and then refused: nothing is written through it.
FILE* open_for_append(const char* path) {
  HANDLE handle = CreateFileA(path, FILE_APPEND_DATA | GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_ALWAYS, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) {
    CloseHandle(handle);
    return nullptr;
  }
  return stream_of(handle, _O_APPEND | _O_BINARY, "ab+");
}
