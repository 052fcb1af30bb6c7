// The fake console: the platform interface over an in-memory screen and a key script.
#include "tests/console/fake_platform.h"

#include <cstdio>
#include <deque>

#include "console/colours.h"
#include "console/key_codes.h"
#include "console/platform.h"

namespace {

// The platform functions work on one in-memory state, `fake`, instead of a real console, and the
// fake_console functions let a test script that state and inspect it. Text goes through put(),
// which fills cells, wraps and scrolls. Keys wait in two queues: `typed` holds codes that can be
// read now, and `presses` holds later ones that deliver_press() moves over when the code under
// test reads or sleeps with nothing typed. attach_console and detach_console reset everything, so
// a script must be set up after them.
enum class Mode { kPassThrough, kNoConsole, kConsole };

struct Cell {
  char ch = ' ';
  int attr = colour::kNormalText;
};

struct Press {
  std::vector<int> codes;
  int cols;  // the window's size when the key arrives; 0 leaves it as it is
  int rows;
};

// The defaults are the start state, which lets reset() simply assign a new Fake; a field added
// here with a default is reset as well.
struct Fake {
  Mode mode = Mode::kPassThrough;
  bool keyboard = false;
  int cols = 0;
  int rows = 0;
  std::vector<std::vector<Cell>> cells;
  int col = 0;
  int row = 0;
  int attr = colour::kNormalText;
  std::deque<int> typed;
  std::deque<Press> presses;
  std::vector<fake_console::Snapshot> waits;
  bool starved = false;
  std::string output;
  int requested_col = -1;
  int requested_row = -1;
  int screen_calls = 0;
  std::string title;
  int icon_clears = 0;
};
Fake fake;

// The blanks take the attribute in effect now, so a clear or a scroll paints in the current
// colours.
std::vector<Cell> blank_row() {
  return std::vector<Cell>(fake.cols, Cell{' ', fake.attr});
}

void next_row() {
  fake.col = 0;
  // In a window of 25 rows, row 24 becomes 25, the top row is dropped, a blank one is added and
  // the cursor returns to row 24.
  if (++fake.row < fake.rows) return;
  // Past the last row the window scrolls up by one.
  fake.cells.erase(fake.cells.begin());
  fake.cells.push_back(blank_row());
  fake.row = fake.rows - 1;
}

// Writes like the console does: CR to the row's start, LF to the next row's start, and
// wrapping after the last column.
void put(char c) {
  if (c == '\r') {
    fake.col = 0;
  } else if (c == '\n') {
    next_row();
  } else {
    fake.cells[fake.row][fake.col] = Cell{c, fake.attr};
    // The wrap comes at once, not with the next character, so filling the bottom right cell
    // scrolls the window.
    if (++fake.col == fake.cols) next_row();
  }
}

bool has_console() {
  return fake.mode == Mode::kConsole;
}

// The face waits for a key: the screen is noted and the next press arrives.
void deliver_press() {
  // Codes still queued answer the read themselves: no wait is noted and no press is used up. The
  // second code of a two-code key is read this way.
  if (!fake.typed.empty()) return;
  // The screen is noted before the press and its resize, so it is what the user would have been
  // looking at.
  fake.waits.push_back(fake_console::screen());
  if (fake.presses.empty()) {
    fake.starved = true;
    // Esc gives the reader a code to take and lets a key loop that ends on Esc finish instead of
    // hanging the test.
    fake.typed.push_back(keys::kEscape);
    return;
  }
  Press next = fake.presses.front();
  fake.presses.pop_front();
  if (next.cols > 0) fake_console::resize(next.cols, next.rows);
  fake.typed.insert(fake.typed.end(), next.codes.begin(), next.codes.end());
}

}  // namespace

namespace fake_console {

void attach_console(int cols, int rows) {
  reset();
  fake.mode = Mode::kConsole;
  fake.keyboard = true;
  fake.cols = cols;
  fake.rows = rows;
  // blank_row() reads the width and the attribute from `fake`, so both must be set before this.
  fake.cells.assign(rows, blank_row());
}

void detach_console(bool keyboard) {
  reset();
  fake.mode = Mode::kNoConsole;
  fake.keyboard = keyboard;
}

void reset() {
  fake = Fake{};
}

void set_keyboard(bool present) {
  fake.keyboard = present;
}

void type_ahead(const std::vector<int>& codes) {
  fake.typed.insert(fake.typed.end(), codes.begin(), codes.end());
}

void press(const std::vector<int>& codes) {
  fake.presses.push_back(Press{codes, 0, 0});
}

void press_after_resize(int cols, int rows, const std::vector<int>& codes) {
  fake.presses.push_back(Press{codes, cols, rows});
}

void resize(int cols, int rows) {
  // Added rows are made at the new width and the loop below cuts or extends the old ones. New
  // cells have the default attribute, not the one in effect.
  fake.cells.resize(rows, std::vector<Cell>(cols));
  for (auto& cells_of_row : fake.cells) cells_of_row.resize(cols);
  fake.cols = cols;
  fake.rows = rows;
  // put() indexes the cells directly, so the cursor must be kept inside a window that shrank.
  if (fake.col >= cols) fake.col = cols - 1;
  if (fake.row >= rows) fake.row = rows - 1;
}

Snapshot screen() {
  Snapshot snapshot{{}, {}, fake.col, fake.row};
  for (const auto& cells_of_row : fake.cells) {
    std::string text;
    std::vector<int> attrs;
    for (const Cell& cell : cells_of_row) {
      text += cell.ch;
      attrs.push_back(cell.attr);
    }
    // For a blank row the search gives npos, and npos + 1 wraps to 0, so the whole text is erased
    // and the row reads as "".
    text.erase(text.find_last_not_of(' ') + 1);
    snapshot.rows.push_back(text);
    snapshot.attrs.push_back(attrs);
  }
  return snapshot;
}

const std::vector<Snapshot>& waits() {
  return fake.waits;
}
char cell_char(int col, int row) {
  // at() throws for a cell outside the window, so a wrong position fails the test.
  return fake.cells.at(row).at(col).ch;
}
int cell_attr(int col, int row) {
  return fake.cells.at(row).at(col).attr;
}
const std::string& output() {
  return fake.output;
}
bool starved() {
  return fake.starved;
}
int requested_col() {
  return fake.requested_col;
}
int requested_row() {
  return fake.requested_row;
}
int screen_calls() {
  return fake.screen_calls;
}
const std::string& title() {
  return fake.title;
}
int icon_clears() {
  return fake.icon_clears;
}

}  // namespace fake_console

bool platform_open_console() {
  return true;
}

bool platform_screen_buffer(ScreenBuffer* buffer) {
  if (!has_console()) return false;
  *buffer = ScreenBuffer{fake.cols, fake.rows, 0, 0, fake.cols - 1, fake.rows - 1, fake.attr};
  return true;
}

bool platform_cursor(int* col, int* row) {
  if (!has_console()) return false;
  *col = fake.col;
  *row = fake.row;
  return true;
}

void platform_clear_buffer() {
  // Counted before the console check, so a test can show that no screen control was tried even
  // when there is no console.
  fake.screen_calls++;
  if (has_console()) fake.cells.assign(fake.rows, blank_row());
}

void platform_set_cursor(int col, int row) {
  fake.screen_calls++;
  // The position is kept as asked; only the cursor set below is limited to the window.
  fake.requested_col = col;
  fake.requested_row = row;
  if (!has_console()) return;
  fake.col = col < fake.cols ? col : fake.cols - 1;
  fake.row = row < fake.rows ? row : fake.rows - 1;
}

void platform_set_attr(int attr) {
  fake.screen_calls++;
  fake.attr = attr & colour::kAttributeBits;
}

void platform_set_title(const char* title) {
  fake.title = title;
}

void platform_clear_icons(const char*) {
  fake.icon_clears++;
}

bool platform_keyboard() {
  return fake.keyboard;
}

bool platform_key_waiting() {
  return fake.keyboard && !fake.typed.empty();
}

int platform_read_key() {
  // Without a keyboard no wait is noted and no press is used up.
  if (!fake.keyboard) return keys::kNoKeyboard;
  deliver_press();
  // front() needs a code in the queue, so a scripted press must hold at least one.
  int code = fake.typed.front();
  fake.typed.pop_front();
  return code;
}

void platform_console_print(const char* text) {
  if (!has_console()) return;
  // This text is drawn but not added to `output`, which is how a test tells console text from
  // standard output.
  for (const char* c = text; *c != '\0'; c++) put(*c);
}

void platform_write_output(const char* bytes, size_t count) {
  if (fake.mode == Mode::kPassThrough) {
    fwrite(bytes, 1, count, stdout);
    return;
  }
  // Recorded with or without a console; with one, the bytes are drawn as well.
  fake.output.append(bytes, count);
  if (has_console())
    for (size_t i = 0; i < count; i++) put(bytes[i]);
}

void platform_sleep(int) {
  // No time passes. Code that polls for a key and sleeps in between gets its next press here, so
  // such a loop ends after one sleep.
  if (fake.keyboard) deliver_press();
}
