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

void rename_file(const char* from, const char* to) {
  rename(from, to);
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
