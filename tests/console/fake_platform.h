// A scripted stand-in for the console platform backend: a screen of cells and a cursor that
// the console face writes to, and key presses that arrive when the face waits for a key.
// Until a test attaches a console, output passes straight through to standard output and
// there is no console and no keyboard, so code that merely prints (the banner) still works.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace fake_console {

// What the screen showed at one moment.
struct Snapshot {
  std::vector<std::string> rows;        // each row's text without trailing blanks
  std::vector<std::vector<int>> attrs;  // each cell's attribute, by row and column
  int cursor_col;                       // 0-based
  int cursor_row;
};

// A console of `cols` x `rows` blank cells in attribute 0x07, the cursor top left, a
// keyboard with no keys. Standard output is this console.
void attach_console(int cols, int rows);

// Standard output is redirected (no console): its bytes are only recorded. `keyboard`
// says whether a keyboard can still be read.
void detach_console(bool keyboard);

// Back to the start state: output straight through to standard output, nothing recorded.
void reset();

// Makes the keyboard unreadable (or readable again) while the console stays attached.
void set_keyboard(bool present);

// Key codes already typed when the face starts.
void type_ahead(const std::vector<int>& codes);

// One key press (one or two codes, as the console reports them) that arrives the next
// time the face waits for a key. Presses arrive in the order given.
void press(const std::vector<int>& codes);

// Like press, but the window is resized to `cols` x `rows` just before the key arrives.
void press_after_resize(int cols, int rows, const std::vector<int>& codes);

// Resizes the window (and buffer) to `cols` x `rows`, keeping the top-left cells.
void resize(int cols, int rows);

// The screen now, and as it was each time the face waited for a key press.
Snapshot screen();
const std::vector<Snapshot>& waits();

// The character and attribute of cell (col, row), 0-based.
char cell_char(int col, int row);
int cell_attr(int col, int row);

// Every byte the face wrote to standard output.
const std::string& output();

// True when the face waited for a key after the script ran out (it was then given Esc).
bool starved();

// The last cursor position the face asked for, as asked (not clamped).
int requested_col();
int requested_row();

// Calls of the screen-changing primitives: clearing, attributes and cursor moves.
int screen_calls();

// The window title set, and how many times the icons were removed.
const std::string& title();
int icon_clears();

}  // namespace fake_console

// Tests that drive the console face: the fake starts and ends each test in its start state.
class FakeConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { fake_console::reset(); }
  void TearDown() override { fake_console::reset(); }
};
