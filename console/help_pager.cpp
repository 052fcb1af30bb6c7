// The help pager: a text in passes of pages, with a More prompt after each page and an
// end prompt after each pass.
#include "console/help_pager.h"

#include <algorithm>
#include <span>

#include "console/colours.h"
#include "console/console.h"
#include "console/key_codes.h"

namespace {

// A line index meaning "the reader quit".
constexpr int kQuitLine = -1;

const char kMorePromptText[] = "-- More (ESC quits) --";
const char kEndPromptText[] = "-- End - ESC to Close --";

// What a key at a prompt does.
enum class Move { kQuit, kToTop, kPageBack, kToLastPage, kPageOn, kLineOn, kStay };

// A key: its first code and, for a key of the grey block, its second.
struct KeyRow {
  int first;
  int second;
  Move move;
};

// The More prompt's keys in the order they are tested; any other key goes on with the
// next line without clearing.
const KeyRow kMoreKeys[] = {
    {keys::kEscape, 0, Move::kQuit},
    {keys::kNoKeyboard, 0, Move::kQuit},
    {keys::kGreyLead, keys::kHome.plain, Move::kToTop},
    {keys::kGreyLead, keys::kUp.plain, Move::kPageBack},
    {keys::kGreyLead, keys::kPageUp.plain, Move::kPageBack},
    {keys::kGreyLead, keys::kEnd.plain, Move::kToLastPage},
    {keys::kGreyLead, keys::kDown.plain, Move::kPageOn},
    {keys::kGreyLead, keys::kPageDown.plain, Move::kPageOn},
};

// The end prompt's keys; any other key shows the text again from the same start.
const KeyRow kEndKeys[] = {
    {keys::kEscape, 0, Move::kQuit},
    {keys::kNoKeyboard, 0, Move::kQuit},
    {keys::kGreyLead, keys::kUp.plain, Move::kPageBack},
    {keys::kGreyLead, keys::kPageUp.plain, Move::kPageBack},
    {keys::kGreyLead, keys::kHome.plain, Move::kToTop},
};

// Reads the rest of the key that began with `first` and looks the key up in `rows`.
Move read_move(std::span<const KeyRow> rows, Move otherwise, int first) {
  // A key of the grey block sends its second code at once.
  int second = first == keys::kGreyLead ? read_key() : 0;
  for (const KeyRow& row : rows)
    if (row.first == first && row.second == second) return row.move;
  return otherwise;
}

struct Pager {
  HelpLines text;
  int line_count;
  int title_attr;
  int normal_attr;  // the caller's normal colours
  int paged;
  int page;  // P: the page size read for the last line printed
};

// P for the window as it is now: two rows less than its height, at most the whole text.
int page_size(int line_count) {
  int rows = console_height() - 2;
  return rows < line_count ? rows : line_count;
}

// The first line of the last page: the line count when the text fills whole pages.
int last_page_start(const Pager& pager) {
  return pager.line_count - pager.line_count % pager.page;
}

void print_line(const Pager& pager, int i) {
  if (i != 0) {
    console_printf("%s\r\n", pager.text[i]);
    return;
  }
  // A title colour with a bright background keeps its own foreground.
  bool keeps_foreground = (pager.title_attr & colour::kBackgroundIntensity) != 0;
  set_text_attr(keeps_foreground ? pager.title_attr : pager.title_attr | colour::kBrightWhite);
  console_printf("%-79s", pager.text[0]);
  set_text_attr(colour::kNormalText);
  console_printf("\n");
}

// Each line ends as the platform's messages do: the text-mode stream makes the LF a
// CR LF where that is the platform's line end.
void print_plain(HelpLines text) {
  for (const char* line : text) console_printf("%s\n", line);
}

// Esc: blanks the prompt's row, leaving the text above it on the screen.
void close_prompt_row() {
  console_printf("\r");
  pad_line(' ');
}

// Asks at the More prompt after line `i`; returns the next line to print, or kQuitLine.
int more_prompt(const Pager& pager, int i) {
  int first = wait_key(kMorePromptText);
  // Back to the prompt's row, so that the next line overwrites the prompt.
  goto_xy(cursor_x(), cursor_y() - 1);
  Move move = read_move(kMoreKeys, Move::kLineOn, first);
  if (move == Move::kQuit) {
    close_prompt_row();
    return kQuitLine;
  }
  if (move == Move::kLineOn) return i + 1;
  clear_screen();
  switch (move) {
    case Move::kToTop:
      return 0;
    case Move::kPageBack:
      return std::max(i - 2 * pager.page + 1, 0);
    case Move::kToLastPage:
      return last_page_start(pager);
    default:
      return i + 1;
  }
}

// Asks at the end prompt; returns the line the next pass starts at, or kQuitLine.
int end_prompt(const Pager& pager, int start) {
  set_text_attr(colour::kEndPrompt);
  console_printf("%s", kEndPromptText);
  set_text_attr(pager.normal_attr);
  switch (read_move(kEndKeys, Move::kStay, read_key())) {
    case Move::kQuit:
      close_prompt_row();
      return kQuitLine;
    case Move::kToTop:
      return 0;
    case Move::kPageBack:
      return std::max(last_page_start(pager) - pager.page, 0);
    default:
      return start;
  }
}

// Prints the lines from `start` to the end of the text, with the More prompt after each
// full page. Returns false when the reader quit.
bool show_pass(Pager* pager, int start) {
  for (int i = start; i < pager->line_count; i++) {
    // Read before every line, so a resized window counts from the next line on; one
    // shrunk below three rows pages line by line.
    pager->page = std::max(page_size(pager->line_count), 1);
    print_line(*pager, i);
    if (pager->paged && i >= 1 && (i + 1) % pager->page == 0) {
      int next = more_prompt(*pager, i);
      if (next == kQuitLine) return false;
      i = next - 1;
    }
  }
  return true;
}

}  // namespace

void page_help(HelpLines text, int title_attr, int normal_fg, int normal_bg, int paged) {
  int line_count = static_cast<int>(text.size());
  if (page_size(line_count) < 1 || (paged && !keyboard_ready())) {
    print_plain(text);
    return;
  }
  Pager pager{text, line_count, title_attr, normal_fg | normal_bg, paged, 1};
  set_text_attr(colour::kNormalText);
  clear_screen();
  int start = 0;
  while (show_pass(&pager, start)) {
    if (!paged) {
      set_console_title();
      return;
    }
    start = end_prompt(pager, start);
    if (start == kQuitLine) return;
    set_text_attr(pager.normal_attr);
    clear_screen();
  }
}
