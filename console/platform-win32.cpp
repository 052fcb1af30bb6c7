// The console primitives on the Windows console API and the runtime's conio.
#include <conio.h>
#include <windows.h>

#include <cstdio>

#include "console/platform.h"

namespace {

HANDLE output_handle() {
  return GetStdHandle(STD_OUTPUT_HANDLE);
}

bool buffer_info(CONSOLE_SCREEN_BUFFER_INFO* info) {
  return GetConsoleScreenBufferInfo(output_handle(), info) != 0;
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
  HANDLE handle = output_handle();
  COORD origin = {0, 0};
  DWORD written = 0;
  CONSOLE_SCREEN_BUFFER_INFO info;
  buffer_info(&info);
  DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
  FillConsoleOutputCharacterA(handle, ' ', cells, origin, &written);
  // Read again for the attribute in effect now.
  buffer_info(&info);
  FillConsoleOutputAttribute(handle, info.wAttributes, cells, origin, &written);
}

void platform_set_cursor(int col, int row) {
  HANDLE handle = output_handle();
  if (handle == INVALID_HANDLE_VALUE) return;
  COORD cell = {static_cast<SHORT>(col), static_cast<SHORT>(row)};
  SetConsoleCursorPosition(handle, cell);
}

void platform_set_attr(int attr) {
  // Text already written through stdout must take the old attribute.
  fflush(stdout);
  SetConsoleTextAttribute(output_handle(), static_cast<WORD>(attr & 0xFF));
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
  HANDLE input =
      CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  if (input == INVALID_HANDLE_VALUE) return false;
  DWORD mode = 0;
  bool console = GetConsoleMode(input, &mode) != 0;
  CloseHandle(input);
  return console;
}

bool platform_key_waiting() {
  return _kbhit() != 0;
}

int platform_read_key() {
  return _getch();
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
