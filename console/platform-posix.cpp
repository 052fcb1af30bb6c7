// The console primitives on a VT-style terminal: escape sequences out, termios keys in.
// A terminal's screen buffer is its window. Nothing but plain text is written to a
// standard output that is no terminal.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <deque>
#include <string>

#include "console/colours.h"
#include "console/key_codes.h"
#include "console/platform.h"
#include "console/terminal-posix.h"
#include "console/terminal_codes.h"

namespace {

// How long the rest of an escape sequence may take before a lone Esc is the Esc key.
constexpr int kEscapeSequenceMs = 100;
// How long a terminal may take to report the cursor position.
constexpr int kCursorReportMs = 1000;

int current_attr = colour::kNormalText;
// Second codes of two-code keys, waiting for the next read.
std::deque<int> waiting_codes;
// Cleared once the terminal failed to report the cursor, so nobody waits for it again.
bool cursor_reports = true;

// Escape sequences go through the same stream as the text, so they keep their order.
void write_escape(const std::string& sequence) {
  if (!output_is_terminal()) return;
  fputs(sequence.c_str(), stdout);
  fflush(stdout);
}

long long now_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

bool await_cursor_report(CursorReport* report) {
  std::string& typed = typed_bytes();
  long long deadline = now_ms() + kCursorReportMs;
  while (!find_cursor_report(typed.data(), typed.size(), report)) {
    long long left = deadline - now_ms();
    if (left <= 0 || !read_typed_bytes(static_cast<int>(left))) return false;
  }
  // Keys typed while the report was on its way stay for the key reads.
  typed.erase(report->start, report->length);
  return true;
}

// Takes the next key from the typed bytes, waiting for them; -1 when the keyboard goes.
int next_key_code() {
  std::string& typed = typed_bytes();
  for (;;) {
    if (typed.empty()) {
      if (!read_typed_bytes(-1)) return keys::kNoKeyboard;
      continue;
    }
    DecodedKey decoded{};
    bool at_end = false;
    while (!decode_key(typed.data(), typed.size(), at_end, &decoded)) {
      size_t had = typed.size();
      at_end = !read_typed_bytes(kEscapeSequenceMs) || typed.size() == had;
    }
    typed.erase(0, decoded.length);
    if (decoded.key.count == 0) continue;
    if (decoded.key.count == 2) waiting_codes.push_back(decoded.key.codes[1]);
    return decoded.key.codes[0];
  }
}

}  // namespace

bool platform_open_console() {
  return fcntl(STDOUT_FILENO, F_GETFD) != -1;
}

bool platform_screen_buffer(ScreenBuffer* buffer) {
  winsize size{};
  if (!output_is_terminal() || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return false;
  if (size.ws_col == 0 || size.ws_row == 0) return false;
  *buffer =
      ScreenBuffer{size.ws_col, size.ws_row, 0, 0, size.ws_col - 1, size.ws_row - 1, current_attr};
  return true;
}

bool platform_cursor(int* col, int* row) {
  if (!output_is_terminal() || !cursor_reports || !enter_key_mode()) return false;
  write_escape("\x1b[6n");
  CursorReport report{};
  if (!await_cursor_report(&report)) {
    cursor_reports = false;
    return false;
  }
  *col = report.col - 1;
  *row = report.row - 1;
  return true;
}

void platform_clear_buffer() {
  write_escape("\x1b[2J");
}

void platform_set_cursor(int col, int row) {
  write_escape("\x1b[" + std::to_string(row + 1) + ";" + std::to_string(col + 1) + "H");
}

void platform_set_attr(int attr) {
  current_attr = attr & colour::kAttributeBits;
  if (!output_is_terminal()) return;
  note_colours(current_attr == colour::kNormalText);
  write_escape(sgr_for_attr(current_attr));
}

void platform_set_title(const char* title) {
  write_escape(std::string("\x1b]0;") + title + "\x07");
}

// A terminal window's icons are not the program's to change.
void platform_clear_icons(const char*) {}

bool platform_keyboard() {
  return keyboard_fd() >= 0;
}

bool platform_key_waiting() {
  if (!waiting_codes.empty()) return true;
  if (!enter_key_mode()) return false;
  // A gone keyboard counts as a key, so that its read (-1) ends the wait.
  if (!typed_bytes().empty() || keyboard_gone()) return true;
  return !read_typed_bytes(0) || !typed_bytes().empty();
}

int platform_read_key() {
  if (!waiting_codes.empty()) {
    int code = waiting_codes.front();
    waiting_codes.pop_front();
    return code;
  }
  if (!enter_key_mode()) return keys::kNoKeyboard;
  BreakKeysAsBytes break_keys;
  return next_key_code();
}

void platform_console_print(const char* text) {
  fflush(stdout);
  if (output_is_terminal()) {
    fputs(text, stdout);
    fflush(stdout);
    return;
  }
  // Standard output is redirected: the prompt still goes to the terminal.
  int fd = keyboard_fd();
  if (fd < 0) return;
  for (std::string rest = text; !rest.empty();) {
    ssize_t written = write(fd, rest.data(), rest.size());
    if (written <= 0) return;
    rest.erase(0, static_cast<size_t>(written));
  }
}

void platform_write_output(const char* bytes, size_t count) {
  fwrite(bytes, 1, count, stdout);
  if (output_is_terminal()) fflush(stdout);
}

void platform_sleep(int milliseconds) {
  timespec pause{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}
