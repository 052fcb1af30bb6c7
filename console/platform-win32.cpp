// The console primitives on the Windows console API; keys from its input records, direct
// console output through the runtime's conio.
#include <conio.h>
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <utility>

#include "console/colours.h"
#include "console/key_event_codes.h"
#include "console/platform.h"

namespace {

HANDLE output_handle() {
  return GetStdHandle(STD_OUTPUT_HANDLE);
}

bool buffer_info(CONSOLE_SCREEN_BUFFER_INFO* info) {
  return GetConsoleScreenBufferInfo(output_handle(), info) != 0;
}

// The second code of a two-code key, until it is read; -1 for none.
int pending_code = -1;

// The console's keyboard, also while standard input is redirected; opened on first use
// and again while it can't be.
HANDLE keyboard_handle() {
  static HANDLE keyboard = INVALID_HANDLE_VALUE;
  if (keyboard == INVALID_HANDLE_VALUE)
    keyboard = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  return keyboard;
}

// Wine's console, reading a terminal, marks no key as enhanced; a terminal's cursor keys
// are those of the grey block.
bool running_on_wine() {
  static const bool wine =
      GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
  return wine;
}

// The key codes of an input record: none for events other than keys.
KeyCodes record_codes(const INPUT_RECORD& record) {
  if (record.EventType != KEY_EVENT) return KeyCodes{0, {0, 0}};
  const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
  KeyEvent event{key.bKeyDown != 0, key.wVirtualKeyCode,
                 static_cast<unsigned char>(key.uChar.AsciiChar), key.dwControlKeyState};
  return key_event_codes(event, running_on_wine());
}

}  // namespace

bool platform_open_console() {
  // Fails, changing nothing, when the process already has a console.
  AllocConsole();
  return output_handle() != INVALID_HANDLE_VALUE;
}

bool platform_screen_buffer(ScreenBuffer* buffer) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!buffer_info(&info)) return false;
  *buffer =
      ScreenBuffer{info.dwSize.X,       info.dwSize.Y,        info.srWindow.Left, info.srWindow.Top,
                   info.srWindow.Right, info.srWindow.Bottom, info.wAttributes};
  return true;
}

bool platform_cursor(int* col, int* row) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!buffer_info(&info)) return false;
  *col = info.dwCursorPosition.X;
  *row = info.dwCursorPosition.Y;
  return true;
}

void platform_clear_buffer() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!buffer_info(&info)) return;
  HANDLE handle = output_handle();
  COORD origin = {0, 0};
  DWORD written = 0;
  DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  FillConsoleOutputCharacterA(handle, ' ', cells, origin, &written);
  // Read again for the attribute in effect now; the first reading's serves if that fails.
  CONSOLE_SCREEN_BUFFER_INFO now;
  WORD attr = buffer_info(&now) ? now.wAttributes : info.wAttributes;
  FillConsoleOutputAttribute(handle, attr, cells, origin, &written);
}

void platform_set_cursor(int col, int row) {
  HANDLE handle = output_handle();
  if (handle == INVALID_HANDLE_VALUE) return;
  // A console numbers its cells in 16 bits; a larger number would wrap to a negative one.
  COORD cell = {static_cast<SHORT>(std::min(col, SHRT_MAX)),
                static_cast<SHORT>(std::min(row, SHRT_MAX))};
  SetConsoleCursorPosition(handle, cell);
}

void platform_set_attr(int attr) {
  // Text already written through stdout must take the old attribute.
  fflush(stdout);
  SetConsoleTextAttribute(output_handle(), static_cast<WORD>(attr & colour::kAttributeBits));
}

void platform_set_title(const char* title) {
  if (output_handle() == INVALID_HANDLE_VALUE) return;
  SetConsoleTitleA(title);
}

void platform_clear_icons(const char* title) {
  HWND window = FindWindowA("ConsoleWindowClass", title);
  if (window == nullptr) return;
  SendMessageA(window, WM_SETICON, ICON_SMALL, 0);
  SendMessageA(window, WM_SETICON, ICON_BIG, 0);
}

bool platform_keyboard() {
  DWORD mode = 0;
  return GetConsoleMode(keyboard_handle(), &mode) != 0;
}

bool platform_key_waiting() {
  if (pending_code >= 0) return true;
  HANDLE keyboard = keyboard_handle();
  INPUT_RECORD record;
  DWORD count = 0;
  // Peeking, unlike counting the events, also makes Wine's console read its terminal.
  while (PeekConsoleInputA(keyboard, &record, 1, &count) && count == 1) {
    if (record_codes(record).count > 0) return true;
    ReadConsoleInputA(keyboard, &record, 1, &count);
  }
  return false;
}

int platform_read_key() {
  if (pending_code >= 0) return std::exchange(pending_code, -1);
  HANDLE keyboard = keyboard_handle();
  DWORD mode = 0;
  if (!GetConsoleMode(keyboard, &mode)) return keys::kNoKeyboard;
  // Ctrl+C is a key like any other while the read waits.
  SetConsoleMode(keyboard, mode & ~ENABLE_PROCESSED_INPUT);
  KeyCodes codes{0, {0, 0}};
  INPUT_RECORD record;
  DWORD count = 0;
  while (codes.count == 0 && ReadConsoleInputA(keyboard, &record, 1, &count) && count == 1)
    codes = record_codes(record);
  SetConsoleMode(keyboard, mode);
  if (codes.count == 0) return keys::kNoKeyboard;
  if (codes.count == 2) pending_code = codes.codes[1];
  return codes.codes[0];
}

void platform_console_print(const char* text) {
  fflush(stdout);
  _cprintf("%s", text);
}

void platform_write_output(const char* bytes, size_t count) {
  fwrite(bytes, 1, count, stdout);
  // On the console each write is on the screen before the next attribute or cursor call.
  fflush(stdout);
}

void platform_sleep(int milliseconds) {
  Sleep(static_cast<DWORD>(milliseconds));
}
