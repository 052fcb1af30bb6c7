// Console primitives: clearing, colours, cursor, window size, key waiting, filling the
// rest of a row and the window title, over the platform backend. Cursor positions here
// are 1-based screen-buffer cells; attributes are console colour bytes (low 8 bits).
#pragma once

#include <cstdint>

// A snapshot of the console. Sizes and positions are whole numbers, so a window as wide
// as a console allows (32,767 columns) reads as it is; the attribute is a colour byte.
struct ConsoleInfo {
  int window_left;  // visible window edges, 0-based buffer cells
  int window_top;
  int window_right;
  int window_bottom;
  uint8_t text_attr;  // attribute in effect
  uint8_t reserved0;  // always 0
  uint8_t reserved1;  // always 255
  int window_rows;    // as console_height gives it
  int window_cols;    // as console_width gives it
  int cursor_col;     // 1-based
  int cursor_row;     // 1-based
};

// Opens the console (creating one when the process has none) and notes whether standard
// output is usable.
void console_init();

// Blanks the whole screen buffer in the attribute in effect and puts the cursor in its
// top-left cell.
void clear_screen();

// Window width in columns; 0 when standard output is no console.
int console_width();

// Window height in rows; 0 when standard output is no console.
int console_height();

// Fills `info` and returns 1; returns 0 and leaves it alone for a null `info` or when
// the console can't be read.
int get_console_info(ConsoleInfo* info);

// Gives all later console output the attribute `attr`.
void set_text_attr(int attr);

// Cursor column in the screen buffer, 1-based; 0 when it can't be read.
int cursor_x();

// Cursor row in the screen buffer, 1-based; 0 when it can't be read.
int cursor_y();

// Moves the cursor to column `x`, row `y` (1-based); a coordinate below 1 counts as 1.
void goto_xy(int x, int y);

// Throws away waiting key codes, shows `prompt` (unless null or empty) on the console,
// waits for a key, moves to the start of the next row and returns the key's first code.
// For a two-code key the second code stays waiting for read_key.
int wait_key(const char* prompt);

// Waits for the next key code and returns it (see platform_read_key); -1 when no
// keyboard can be read.
int read_key();

// True when a keyboard can be read.
bool keyboard_ready();

// Writes `fill` (0 meaning a space) from the cursor's column up to the column before
// the window's last one, or before column 79 when the width can't be read.
void pad_line(int fill);

// Sets the console window's title to "Vornale" and removes the window's icons.
void set_console_title();

// printf and putchar onto standard output, in order with the program's other output.
void console_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void console_putchar(int c);
