// The help pager: the help text in passes of pages, with a More prompt after each page
// and an end prompt after each pass.
#include "console/help_pager.h"

#include <algorithm>
#include <cstdlib>
#include <span>

#include "console/console.h"
#include "console/help_text.h"

namespace {

constexpr int normal_text = 0x07;
constexpr int end_prompt_colours = 0x70;
constexpr int bright_white = 0x0F;
constexpr int background_intensity = 0x80;

constexpr int key_escape = 27;
constexpr int key_grey = 224;
constexpr int keyboard_gone = -1;

// A line index meaning "the reader quit".
constexpr int quit_line = -1;

const char more_prompt_text[] = "-- More (ESC quits) --";
const char end_prompt_text[] = "-- End - ESC to Close --";

// What a key at a prompt does.
enum class Move { quit, to_top, page_back, to_last_page, page_on, line_on, stay };

// A key: its first code and, for a key that begins with 224, its second.
struct KeyRow {
  int first;
  int second;
  Move move;
};

// The More prompt's keys in the order they are tested; any other key goes on with the
// next line without clearing.
const KeyRow more_keys[] = {
    {key_escape, 0, Move::quit},         // Esc
    {keyboard_gone, 0, Move::quit},      // the keyboard has gone
    {key_grey, 71, Move::to_top},        // Home
    {key_grey, 72, Move::page_back},     // Up
    {key_grey, 73, Move::page_back},     // Page Up
    {key_grey, 79, Move::to_last_page},  // End
    {key_grey, 80, Move::page_on},       // Down
    {key_grey, 81, Move::page_on},       // Page Down
};

// The end prompt's keys; any other key shows the text again from the same start.
const KeyRow end_keys[] = {
    {key_escape, 0, Move::quit},      // Esc
    {keyboard_gone, 0, Move::quit},   // the keyboard has gone
    {key_grey, 72, Move::page_back},  // Up
    {key_grey, 73, Move::page_back},  // Page Up
    {key_grey, 71, Move::to_top},     // Home
};

// Reads the rest of the key that began with `first` and looks the key up in `rows`.
Move read_move(std::span<const KeyRow> rows, Move otherwise, int first) {
  // A key of the grey block sends its second code at once.
  int second = first == key_grey ? read_key() : 0;
  for (const KeyRow& row : rows)
    if (row.first == first && row.second == second) return row.move;
  return otherwise;
}

struct Pager {
  int title_attr;
  int normal_attr;  // the caller's normal colours
  int paged;
  int page;  // P: the page size read for the last line printed
};

// P for the window as it is now: two rows less than its height, at most the whole text.
int page_size() {
  int rows = console_height() - 2;
  return rows < help_line_count ? rows : help_line_count;
}

// The first line of the last page: help_line_count when the text fills whole pages.
int last_page_start(int page) {
  return help_line_count - help_line_count % page;
}

void print_line(const Pager& pager, int i) {
  if (i != 0) {
    console_printf("%s\r\n", help_text[i]);
    return;
  }
  // A title colour with a bright background keeps its own foreground.
  bool keeps_foreground = (pager.title_attr & background_intensity) != 0;
  set_text_attr(keeps_foreground ? pager.title_attr : pager.title_attr | bright_white);
  console_printf("%-79s", help_text[0]);
  set_text_attr(normal_text);
  console_printf("\n");
}

// Each line carries its own CR LF, which a text-mode stream would turn into CR CR LF.
void print_plain() {
  set_output_raw(true);
  for (int i = 0; i < help_line_count; i++) console_printf("%s\r\n", help_text[i]);
  set_output_raw(false);
}

// Esc: blanks the prompt's row, leaving the text above it on the screen.
void close_prompt_row() {
  console_printf("\r");
  pad_line(' ');
}

// Asks at the More prompt after line `i`; returns the next line to print, or quit_line.
int more_prompt(const Pager& pager, int i) {
  int first = wait_key(more_prompt_text);
  // Back to the prompt's row, so that the next line overwrites the prompt.
  goto_xy(cursor_x(), cursor_y() - 1);
  Move move = read_move(more_keys, Move::line_on, first);
  if (move == Move::quit) {
    close_prompt_row();
    return quit_line;
  }
  if (move == Move::line_on) return i + 1;
  clear_screen();
  switch (move) {
    case Move::to_top:
      return 0;
    case Move::page_back:
      return std::max(i - 2 * pager.page + 1, 0);
    case Move::to_last_page:
      return last_page_start(pager.page);
    default:
      return i + 1;
  }
}

// Asks at the end prompt; returns the line the next pass starts at, or quit_line.
int end_prompt(const Pager& pager, int start) {
  set_text_attr(end_prompt_colours);
  console_printf("%s", end_prompt_text);
  set_text_attr(pager.normal_attr);
  switch (read_move(end_keys, Move::stay, read_key())) {
    case Move::quit:
      close_prompt_row();
      return quit_line;
    case Move::to_top:
      return 0;
    case Move::page_back:
      return std::max(last_page_start(pager.page) - pager.page, 0);
    default:
      return start;
  }
}

// Prints the lines from `start` to the end of the text, with the More prompt after each
// full page. Returns false when the reader quit.
bool show_pass(Pager* pager, int start) {
  for (int i = start; i < help_line_count; i++) {
    // Read before every line, so a resized window counts from the next line on; one
    // shrunk below three rows pages line by line.
    pager->page = std::max(page_size(), 1);
    print_line(*pager, i);
    if (pager->paged && i >= 1 && (i + 1) % pager->page == 0) {
      int next = more_prompt(*pager, i);
      if (next == quit_line) return false;
      i = next - 1;
    }
  }
  return true;
}

}  // namespace

void page_help(int title_attr, int normal_fg, int normal_bg, int paged) {
  if (page_size() < 1 || (paged && !keyboard_ready())) {
    print_plain();
    return;
  }
  Pager pager{title_attr, normal_fg | normal_bg, paged, 1};
  set_text_attr(normal_text);
  clear_screen();
  int start = 0;
  while (show_pass(&pager, start)) {
    if (!paged) {
      set_console_title();
      return;
    }
    start = end_prompt(pager, start);
    if (start == quit_line) return;
    set_text_attr(pager.normal_attr);
    clear_screen();
  }
}

void show_help(int title_attr, int normal_fg, int normal_bg, int paged) {
  page_help(title_attr, normal_fg, normal_bg, paged);
  exit(0);
}
