#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "files/filesystem.h"
#include "files/folder-win32.h"

void set_stdout_raw(bool raw) {
  fflush(stdout);
  _setmode(_fileno(stdout), raw ? _O_BINARY : _O_TEXT);
}

// In text mode a 0x1A byte ends the input; only a typist means it so, and the console's
// reading ends typed text there itself.
void set_stdin_raw_unless_console() {
  DWORD mode = 0;
  if (!GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode)) _setmode(_fileno(stdin), _O_BINARY);
}

FileIdentity identity_of(const BY_HANDLE_FILE_INFORMATION& info) {
  return {info.dwVolumeSerialNumber,
          (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow,
          info.nNumberOfLinks};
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
  *identity = identity_of(info);
  return true;
}

bool standard_stream_identity(StandardStream which, FileIdentity* identity) {
  DWORD handle_number = which == StandardStream::kInput    ? STD_INPUT_HANDLE
                        : which == StandardStream::kOutput ? STD_OUTPUT_HANDLE
                                                           : STD_ERROR_HANDLE;
  HANDLE stream = GetStdHandle(handle_number);
  BY_HANDLE_FILE_INFORMATION info;
  if (stream == INVALID_HANDLE_VALUE || stream == nullptr ||
      GetFileType(stream) != FILE_TYPE_DISK || !GetFileInformationByHandle(stream, &info)) {
    return false;
  }
  *identity = identity_of(info);
  return true;
}
