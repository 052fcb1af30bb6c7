// Console primitives over the platform backend.
#include "console/console.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "base/bounded_copies.h"
#include "console/colours.h"
#include "console/platform.h"

namespace {

// Set once console_init finds a usable standard output; get_console_info opens the
// console on first use and again while it stays unusable.
int16_t console_ready = 0;

constexpr int kPollIntervalMs = 50;
constexpr int kTitleSettleMs = 20;
constexpr int kFallbackWidth = 79;

// The title's buffer, and the most of the title that goes into it.
constexpr int kTitleBufferSize = 260;
constexpr int kTitleLength = kTitleBufferSize - 4;

}  // namespace

void console_init() {
  console_ready = platform_open_console() ? 1 : 0;
}

void clear_screen() {
  platform_clear_buffer();
  platform_set_cursor(0, 0);
}

int console_width() {
  ScreenBuffer buffer;
  if (!platform_screen_buffer(&buffer)) return 0;
  return buffer.window_right - buffer.window_left + 1;
}

int console_height() {
  ScreenBuffer buffer;
  if (!platform_screen_buffer(&buffer)) return 0;
  return buffer.window_bottom - buffer.window_top + 1;
}

int get_console_info(ConsoleInfo* info) {
  if (info == nullptr) return 0;
  if (!console_ready) console_init();
  ScreenBuffer buffer;
  int col = 0, row = 0;
  if (!platform_screen_buffer(&buffer) || !platform_cursor(&col, &row)) return 0;
  info->window_left = buffer.window_left;
  info->window_top = buffer.window_top;
  info->window_right = buffer.window_right;
  info->window_bottom = buffer.window_bottom;
  info->text_attr = static_cast<uint8_t>(buffer.attr);
  info->reserved0 = 0;
  info->reserved1 = 255;
  info->window_rows = console_height();
  info->window_cols = console_width();
  info->cursor_col = col + 1;
  info->cursor_row = row + 1;
  return 1;
}

void set_text_attr(int attr) {
  platform_set_attr(attr & colour::kAttributeBits);
}

int cursor_x() {
  int col = 0, row = 0;
  return platform_cursor(&col, &row) ? col + 1 : 0;
}

int cursor_y() {
  int col = 0, row = 0;
  return platform_cursor(&col, &row) ? row + 1 : 0;
}

void goto_xy(int x, int y) {
  platform_set_cursor(x > 0 ? x - 1 : 0, y > 0 ? y - 1 : 0);
}

int wait_key(const char* prompt) {
  // Keys typed before the prompt shows don't answer it. A gone keyboard reads as -1.
  while (platform_key_waiting() && platform_read_key() >= 0) {
  }
  if (prompt != nullptr && prompt[0] != '\0') platform_console_print(prompt);
  while (!platform_key_waiting()) platform_sleep(kPollIntervalMs);
  platform_console_print("\n");
  return platform_read_key();
}

int read_key() {
  return platform_read_key();
}

bool keyboard_ready() {
  return platform_keyboard();
}

void pad_line(int fill) {
  ConsoleInfo info{};
  get_console_info(&info);
  if (fill == 0) fill = ' ';
  int count = (info.window_cols != 0 ? info.window_cols : kFallbackWidth) - info.cursor_col;
  // One write for the whole run: a row may be thousands of columns wide.
  if (count > 0) {
    std::string run(static_cast<size_t>(count), static_cast<char>(fill));
    platform_write_output(run.data(), run.size());
  }
}

void set_console_title() {
  char title[kTitleBufferSize] = {};
  copystr(title, "Vornale", kTitleLength);
  platform_set_title(title);
  // The window takes the new title a moment later; only then can it be found by it.
  platform_sleep(kTitleSettleMs);
  platform_clear_icons(title);
}

void console_printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list measure;
  va_copy(measure, args);
  int length = vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length > 0) {
    std::string text(static_cast<size_t>(length) + 1, '\0');
    vsnprintf(text.data(), text.size(), format, args);
    platform_write_output(text.data(), static_cast<size_t>(length));
  }
  va_end(args);
}

void console_putchar(int c) {
  char byte = static_cast<char>(c);
  platform_write_output(&byte, 1);
}
