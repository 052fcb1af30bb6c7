// The console primitives that a platform backend supplies. Exactly one backend is linked:
// platform-win32.cpp (the Windows console), platform-posix.cpp (a terminal through VT
// escape sequences and termios) or the tests' fake. Cells and cursor positions are 0-based
// buffer coordinates; an attribute is the console colour byte of console/colours.h, and
// key codes are those of console/key_codes.h.
#pragma once

#include <cstddef>

// The screen buffer's geometry and the attribute in effect. A terminal's buffer is its
// window, so there the window spans the whole buffer.
struct ScreenBuffer {
  int cols;
  int rows;
  int window_left;
  int window_top;
  int window_right;   // inclusive
  int window_bottom;  // inclusive
  int attr;
};

// Opens the console for output, creating one when the process has none. Returns true
// when standard output has a usable handle afterwards (a console, a terminal, a file).
bool platform_open_console();

// Fills `buffer`; returns false and leaves it alone when standard output is no console
// or terminal.
bool platform_screen_buffer(ScreenBuffer* buffer);

// Stores the cursor's buffer cell; returns false and leaves both alone when standard
// output is no console or terminal, or the position can't be learnt.
bool platform_cursor(int* col, int* row);

// Blanks every cell of the screen buffer in the attribute in effect; the cursor stays.
// Nothing happens when standard output is no console or terminal.
void platform_clear_buffer();

// Moves the cursor to buffer cell (col, row), which the caller keeps non-negative.
// Nothing happens when standard output is no console or terminal.
void platform_set_cursor(int col, int row);

// Gives all later console output, on every channel, the attribute `attr`.
// Nothing happens when standard output is no console or terminal.
void platform_set_attr(int attr);

// Sets the console window's title; nothing when standard output has no console.
void platform_set_title(const char* title);

// Removes both icons of the console window that bears `title`, if one does.
void platform_clear_icons(const char* title);

// True when a keyboard can be read: without one the key test never reports a key.
bool platform_keyboard();

// True while a key code is waiting to be read; never blocks. While it is asked, Ctrl+C
// is the ordinary break and ends the process.
bool platform_key_waiting();

// Waits for the next key code and returns it, without echo. A key of the grey cursor
// block comes as 224 and then its code, a function key as 0 and then its code, each code
// by a separate call. While it waits, Ctrl+C arrives as code 3. Returns keys::kNoKeyboard
// when no keyboard can be read (none, or the terminal has gone).
int platform_read_key();

// Writes `text` straight to the console, also while standard output is redirected, after
// everything already written to standard output. An LF moves to the start of the next row.
// Nothing happens without a console.
void platform_console_print(const char* text);

// Writes `count` bytes to standard output, in order with the program's other output to
// it. When standard output is a console or terminal they are on the screen on return.
void platform_write_output(const char* bytes, size_t count);

// Pauses for `milliseconds`.
void platform_sleep(int milliseconds);
