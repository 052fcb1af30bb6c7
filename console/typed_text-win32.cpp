// The console read as UTF-16 characters (ReadConsoleW), line by line, and handed on as
// UTF-8. Not by ReadFile with the console's input code page set to UTF-8: the consoles of
// many Windows versions still in use give a NUL byte for every character outside ASCII
// that way, and a code page changed must be changed back on every way out.
#include <io.h>
#include <windows.h>

#include <cstring>
#include <new>
#include <string>

#include "console/typed_text.h"

namespace {

constexpr wchar_t kEndOfText = 0x1A;  // Ctrl+Z
constexpr DWORD kLineUnits = 4096;    // what one read takes of a long line

// The one console that standard input types into, and what has been read of it.
struct TypedText {
  std::string ready;  // UTF-8 not yet handed on, from `handed` on
  size_t handed = 0;
  // A CR or the first half of a UTF-16 pair that ended a read: the next read's first
  // unit decides what it is.
  std::wstring held;
  bool ended = false;
  bool failed = false;
};
TypedText typed;

// A stream without a descriptor has no handle.
HANDLE handle_of(FILE* stream) {
  int fd = _fileno(stream);
  return fd < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

// One read of the console: a line with its CR LF, or as much of a long line as fits. A
// Ctrl+C or Ctrl+Break aborts the read; the break's own handler ends the program
// meanwhile, so the read is made again rather than taken for the end of the text or a
// failure.
bool read_units(HANDLE console, std::wstring* units) {
  wchar_t line[kLineUnits];
  DWORD count = 0;
  for (;;) {
    SetLastError(ERROR_SUCCESS);
    BOOL read = ReadConsoleW(console, line, kLineUnits, &count, nullptr);
    bool broken = GetLastError() == ERROR_OPERATION_ABORTED && (!read || count == 0);
    if (!broken) {
      if (!read) return false;
      break;
    }
    Sleep(10);
  }
  units->assign(line, count);
  return true;
}

// Cuts `units` at Ctrl+Z, keeps back a unit whose meaning the next read decides, and
// makes each CR LF an LF, as the C runtime's text mode did.
void take_units(std::wstring* units) {
  size_t end = units->find(kEndOfText);
  if (end != std::wstring::npos) {
    units->resize(end);
    typed.ended = true;
  }
  std::wstring lines = typed.held + *units;
  typed.held.clear();
  if (!typed.ended && !lines.empty() &&
      (lines.back() == L'\r' || IS_HIGH_SURROGATE(lines.back()))) {
    typed.held = lines.back();
    lines.pop_back();
  }
  units->clear();
  for (size_t i = 0; i < lines.size(); i++) {
    if (lines[i] == L'\r' && i + 1 < lines.size() && lines[i + 1] == L'\n') continue;
    *units += lines[i];
  }
}

// Reads on until some UTF-8 is ready, or the text has ended.
void read_more(HANDLE console) {
  typed.ready.clear();
  typed.handed = 0;
  while (typed.ready.empty() && !typed.ended && !typed.failed) {
    std::wstring units;
    if (!read_units(console, &units)) {
      typed.failed = true;
      return;
    }
    // A read that gives nothing, not even a line end, has no more to give.
    if (units.empty()) typed.ended = true;
    take_units(&units);
    if (units.empty()) continue;
    int length = WideCharToMultiByte(CP_UTF8, 0, units.data(), static_cast<int>(units.size()),
                                     nullptr, 0, nullptr, nullptr);
    typed.ready.resize(length);
    WideCharToMultiByte(CP_UTF8, 0, units.data(), static_cast<int>(units.size()),
                        typed.ready.data(), length, nullptr, nullptr);
  }
}

}  // namespace

bool reads_typed_text(FILE* stream) {
  DWORD mode = 0;
  return GetConsoleMode(handle_of(stream), &mode) != 0;
}

size_t read_typed_text(FILE* stream, char* buffer, size_t size) {
  size_t got = 0;
  try {
    while (got < size) {
      if (typed.handed == typed.ready.size()) {
        if (typed.ended || typed.failed) break;
        read_more(handle_of(stream));
        continue;
      }
      size_t part = typed.ready.size() - typed.handed;
      if (part > size - got) part = size - got;
      memcpy(buffer + got, typed.ready.data() + typed.handed, part);
      typed.handed += part;
      got += part;
    }
  } catch (const std::bad_alloc&) {
    typed.failed = true;
  }
  return got;
}

bool typed_text_failed() {
  return typed.failed;
}
