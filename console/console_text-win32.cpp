// The console's output code page, UTF-8 while the program runs, and text handed to the
// console as characters. The console belongs to whoever started the program (cmd, a
// batch file), so its own code page comes back at the end, as chcp left it.
#include <io.h>
#include <windows.h>

#include <cstdlib>
#include <new>
#include <string>

#include "console/console_text.h"
#include "interruption/interruption.h"

namespace {

// The console's own output code page, once it has been changed; 0 until then.
UINT own_code_page = 0;

// The console that `handle` writes to, or null when it is none (a file, a pipe).
HANDLE console_or_null(HANDLE handle) {
  DWORD mode = 0;
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) ? handle : nullptr;
}

// Runs on the interruption's own thread, while the main thread stands wherever it was:
// it touches no stream of the runtime.
void restore_on_break() {
  if (own_code_page != 0) SetConsoleOutputCP(own_code_page);
}

// What was written is shown in UTF-8 before the code page changes back.
void restore_at_exit() {
  fflush(stdout);
  fflush(stderr);
  restore_on_break();
}

// `text` in UTF-16 with each LF a CR LF, as the stream's text mode would end its lines.
std::wstring console_characters(const char* text) {
  int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
  if (length <= 1) return {};
  std::wstring wide(length, L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length);
  wide.resize(length - 1);
  std::wstring lines;
  lines.reserve(wide.size() + 8);
  for (wchar_t c : wide) {
    if (c == L'\n') lines += L'\r';
    lines += c;
  }
  return lines;
}

bool show_on_console(HANDLE console, const char* text) {
  try {
    std::wstring characters = console_characters(text);
    DWORD written = 0;
    return WriteConsoleW(console, characters.data(), static_cast<DWORD>(characters.size()),
                         &written, nullptr) &&
           written == characters.size();
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace

void use_utf8_console_output() {
  if (!console_or_null(GetStdHandle(STD_OUTPUT_HANDLE)) &&
      !console_or_null(GetStdHandle(STD_ERROR_HANDLE)))
    return;
  // A break between the change and its restore being known would leave the console in
  // UTF-8: the break waits until both are done.
  InterruptionsHeld held;
  UINT own = GetConsoleOutputCP();
  if (own == 0 || own == CP_UTF8 || !SetConsoleOutputCP(CP_UTF8)) return;
  own_code_page = own;
  atexit(restore_at_exit);
  restore_on_interruption(restore_on_break);
}

void write_text(FILE* stream, const char* text) {
  HANDLE console = console_or_null(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))));
  // Text already in the stream goes first; the console then gets the characters whole,
  // where the runtime might pass them on byte by byte or in a code page of its own.
  if (console && *text && fflush(stream) == 0 && show_on_console(console, text)) return;
  fputs(text, stream);
}
