// The help pager against the fake console: pages, prompts, keys and the plain fallback, on
// a small text of its own, so that pages end and fill in small windows.
#include "console/help_pager.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "console/colours.h"
#include "console/key_codes.h"
#include "tests/console/fake_platform.h"

namespace {

// A key press: its codes as the console reports them.
using Key = std::vector<int>;

Key plain(const TwoCodeKey& key) {
  return {key.lead, key.plain};
}
Key with_ctrl(const TwoCodeKey& key) {
  return {key.lead, key.with_ctrl};
}

const Key kEscape{keys::kEscape}, kEnter{keys::kEnter}, kSpace{keys::kSpace}, kLetterQ{'q'},
    kCtrlC{keys::kCtrlC};
const Key kHome = plain(keys::kHome), kUp = plain(keys::kUp), kPageUp = plain(keys::kPageUp),
          kEnd = plain(keys::kEnd), kDown = plain(keys::kDown), kPageDown = plain(keys::kPageDown),
          kLeft = plain(keys::kLeft), kRight = plain(keys::kRight), kInsert = plain(keys::kInsert),
          kDelete = plain(keys::kDelete), kCtrlUp = with_ctrl(keys::kUp),
          kCtrlPageDown = with_ctrl(keys::kPageDown), kF1 = plain(keys::kF1);

// Eighteen lines, an empty one among them as in the help text, each long enough to
// cover a prompt that it is printed over. In a window of 7 rows (P = 5) the last page
// holds three lines; in one of 8 rows (P = 6) the pages are whole.
const char* const kText[] = {
    "Pager test title",
    "",
    " line 2 of the pager's own text",
    " line 3 of the pager's own text",
    " line 4 of the pager's own text",
    " line 5 of the pager's own text",
    " line 6 of the pager's own text",
    " line 7 of the pager's own text",
    " line 8 of the pager's own text",
    " line 9 of the pager's own text",
    " line 10 of the pager's own text",
    " line 11 of the pager's own text",
    " line 12 of the pager's own text",
    " line 13 of the pager's own text",
    " line 14 of the pager's own text",
    " line 15 of the pager's own text",
    " line 16 of the pager's own text",
    " line 17 of the pager's own text",
};
constexpr int kLineCount = 18;
static_assert(std::size(kText) == kLineCount);

const std::string kMorePrompt = "-- More (ESC quits) --";
const std::string kEndPrompt = "-- End - ESC to Close --";

// Pages the text as /? does, in the colours the program passes.
void page_text(int title_attr = 0x40, int normal_fg = 7, int normal_bg = 0, int paged = 1) {
  page_help(kText, title_attr, normal_fg, normal_bg, paged);
}

// Runs the pager as /? does, in a window 80 columns wide and `rows` high, with `keys`
// pressed one at each wait.
void run_pager(int rows, const std::vector<Key>& keys) {
  fake_console::attach_console(80, rows);
  for (const Key& key : keys) fake_console::press(key);
  page_text();
}

// A screen as the pager leaves it after a clear: lines `first` to `last` from the top row
// down, then `prompt` on the next row, and nothing below.
struct Page {
  int first;
  int last;
  const std::string& prompt;
};

::testing::AssertionResult shows_page(const fake_console::Snapshot& screen, const Page& page) {
  std::vector<std::string> expected;
  for (int line = page.first; line <= page.last; line++) expected.push_back(kText[line]);
  expected.push_back(page.prompt);
  expected.resize(screen.rows.size());
  if (screen.rows == expected) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure();
  for (size_t row = 0; row < expected.size(); row++)
    if (screen.rows[row] != expected[row])
      failure << "row " << row << ": \"" << screen.rows[row] << "\", expected \"" << expected[row]
              << "\"\n";
  return failure;
}

struct PagingCase {
  const char* name;
  int rows;
  std::vector<Key> keys;
  std::vector<Page> pages;  // the screen at each wait for a key, in order
};

void PrintTo(const PagingCase& c, std::ostream* os) {
  *os << c.name;
}

class HelpPagerPaging : public FakeConsoleTest, public ::testing::WithParamInterface<PagingCase> {};

TEST_P(HelpPagerPaging, ShowsEachPageAndPrompt) {
  const PagingCase& c = GetParam();
  run_pager(c.rows, c.keys);
  EXPECT_FALSE(fake_console::starved());
  const auto& waits = fake_console::waits();
  ASSERT_EQ(waits.size(), c.pages.size());
  for (size_t i = 0; i < waits.size(); i++)
    EXPECT_TRUE(shows_page(waits[i], c.pages[i])) << "at wait " << i;
}

const PagingCase kPagingCases[] = {
    {"RowsOf7PageDownToAShortLastPage",
     7,
     {kPageDown, kPageDown, kPageDown, kEscape},
     {{0, 4, kMorePrompt}, {5, 9, kMorePrompt}, {10, 14, kMorePrompt}, {15, 17, kEndPrompt}}},
    {"RowsOf7DownMovesAPageToo", 7, {kDown, kEscape}, {{0, 4, kMorePrompt}, {5, 9, kMorePrompt}}},
    {"RowsOf7EndThenPageUpAtTheEnd",
     7,
     {kEnd, kPageUp, kEscape},
     {{0, 4, kMorePrompt}, {15, 17, kEndPrompt}, {10, 14, kMorePrompt}}},
    {"RowsOf7PageUpAtTheFirstPrompt",
     7,
     {kPageUp, kUp, kEscape},
     {{0, 4, kMorePrompt}, {0, 4, kMorePrompt}, {0, 4, kMorePrompt}}},
    {"RowsOf7UpAfterTheSecondPage",
     7,
     {kPageDown, kUp, kEscape},
     {{0, 4, kMorePrompt}, {5, 9, kMorePrompt}, {0, 4, kMorePrompt}}},
    {"RowsOf7HomeAtALaterPrompt",
     7,
     {kPageDown, kPageDown, kHome, kEscape},
     {{0, 4, kMorePrompt}, {5, 9, kMorePrompt}, {10, 14, kMorePrompt}, {0, 4, kMorePrompt}}},
    {"RowsOf8FillWholePages",
     8,
     {kPageDown, kPageDown, kPageDown, kEscape},
     {{0, 5, kMorePrompt}, {6, 11, kMorePrompt}, {12, 17, kMorePrompt}, {18, 17, kEndPrompt}}},
    {"RowsOf8PageUpGoesBackAPage",
     8,
     {kPageDown, kPageDown, kPageUp, kEscape},
     {{0, 5, kMorePrompt}, {6, 11, kMorePrompt}, {12, 17, kMorePrompt}, {6, 11, kMorePrompt}}},
    {"RowsOf8EndShowsOnlyTheEndPrompt",
     8,
     {kEnd, kPageUp, kPageDown, kEscape},
     {{0, 5, kMorePrompt}, {18, 17, kEndPrompt}, {12, 17, kMorePrompt}, {18, 17, kEndPrompt}}},
    {"RowsOf20ShowAllLinesOnOneScreen",
     20,
     {kSpace, kEscape},
     {{0, 17, kMorePrompt}, {0, 17, kEndPrompt}}},
    {"RowsOf30ShowAllLinesOnOneScreen",
     30,
     {kPageDown, kEscape},
     {{0, 17, kMorePrompt}, {18, 17, kEndPrompt}}},
    {"RowsOf3PromptAfterLine1AndEveryLine",
     3,
     {kPageDown, kPageDown, kEscape},
     {{0, 1, kMorePrompt}, {2, 2, kMorePrompt}, {3, 3, kMorePrompt}}},
    {"EnterAtTheEndRestartsAtLine0",
     20,
     {kPageDown, kEnter, kEscape},
     {{0, 17, kMorePrompt}, {18, 17, kEndPrompt}, {0, 17, kMorePrompt}}},
    {"EnterAtTheEndRestartsAtThePageUpChoice",
     7,
     {kEnd, kPageUp, kPageDown, kEnter, kEscape},
     {{0, 4, kMorePrompt},
      {15, 17, kEndPrompt},
      {10, 14, kMorePrompt},
      {15, 17, kEndPrompt},
      {10, 14, kMorePrompt}}},
    {"HomeAtTheEndRestartsAtLine0",
     7,
     {kEnd, kPageUp, kPageDown, kHome, kEscape},
     {{0, 4, kMorePrompt},
      {15, 17, kEndPrompt},
      {10, 14, kMorePrompt},
      {15, 17, kEndPrompt},
      {0, 4, kMorePrompt}}},
    {"OtherKeysAtTheEndKeepTheStart",
     7,
     {kEnd, kUp, kPageDown, kDown, kPageDown, kEnd, kEscape},
     {{0, 4, kMorePrompt},
      {15, 17, kEndPrompt},
      {10, 14, kMorePrompt},
      {15, 17, kEndPrompt},
      {10, 14, kMorePrompt},
      {15, 17, kEndPrompt},
      {10, 14, kMorePrompt}}},
    {"CtrlCAtTheEndIsAnyOtherKey",
     7,
     {kEnd, kCtrlC, kEscape},
     {{0, 4, kMorePrompt}, {15, 17, kEndPrompt}, {0, 4, kMorePrompt}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, HelpPagerPaging, ::testing::ValuesIn(kPagingCases),
                         [](const auto& test) { return std::string(test.param.name); });

class HelpPager : public FakeConsoleTest {};

TEST_F(HelpPager, ResizedWindowTakesItsNewPageSizeFromTheNextLine) {
  fake_console::attach_console(80, 8);                 // P = 6
  fake_console::press_after_resize(80, 6, kPageDown);  // P becomes 4
  fake_console::press(kEscape);
  page_text();
  ASSERT_EQ(fake_console::waits().size(), 2u);
  EXPECT_TRUE(shows_page(fake_console::waits()[1], {6, 7, kMorePrompt}));
}

TEST_F(HelpPager, WindowShrunkBelowThreeRowsPagesLineByLine) {
  fake_console::attach_console(80, 7);
  fake_console::press_after_resize(80, 2, kPageDown);  // P would be 0
  fake_console::press(kPageDown);
  fake_console::press(kEscape);
  page_text();
  ASSERT_EQ(fake_console::waits().size(), 3u);
  EXPECT_TRUE(shows_page(fake_console::waits()[1], {5, 5, kMorePrompt}));
  EXPECT_TRUE(shows_page(fake_console::waits()[2], {6, 6, kMorePrompt}));
}

// Keys that don't clear: the next lines start on the prompt's row and the window scrolls,
// so after the next page the rows show lines 4 to 9 and the prompt.
class HelpPagerKeysThatScroll : public FakeConsoleTest,
                                public ::testing::WithParamInterface<Key> {};

TEST_P(HelpPagerKeysThatScroll, GoOnWithoutClearing) {
  run_pager(7, {GetParam(), kEscape});
  ASSERT_EQ(fake_console::waits().size(), 2u);
  const auto& rows = fake_console::waits()[1].rows;
  for (int row = 0; row < 6; row++) EXPECT_EQ(rows[row], kText[4 + row]) << "row " << row;
  EXPECT_EQ(rows[6], kMorePrompt);
  EXPECT_FALSE(fake_console::starved());
}

INSTANTIATE_TEST_SUITE_P(Keys, HelpPagerKeysThatScroll,
                         ::testing::Values(kSpace, kEnter, kLetterQ, kLeft, kRight, kInsert,
                                           kDelete, kCtrlUp, kCtrlPageDown, kF1));

TEST_F(HelpPager, EscAtTheMorePromptBlanksItsRowAndKeepsTheText) {
  run_pager(7, {kEscape});
  auto screen = fake_console::screen();
  EXPECT_TRUE(shows_page(screen, {0, 4, ""}));
  for (int col = 0; col < 79; col++) EXPECT_EQ(fake_console::cell_char(col, 5), ' ');
  EXPECT_EQ(screen.cursor_col, 79);
  EXPECT_EQ(screen.cursor_row, 5);
  EXPECT_FALSE(fake_console::starved());
}

TEST_F(HelpPager, EscAtTheEndPromptBlanksItsRowAndKeepsTheText) {
  run_pager(7, {kEnd, kEscape});
  auto screen = fake_console::screen();
  EXPECT_TRUE(shows_page(screen, {15, 17, ""}));
  EXPECT_EQ(screen.cursor_col, 79);
  EXPECT_EQ(screen.cursor_row, 3);
  EXPECT_FALSE(fake_console::starved());
}

// Window widths around the limits of narrower numbers, up to the widest a console allows.
class HelpPagerWideWindow : public FakeConsoleTest, public ::testing::WithParamInterface<int> {
 protected:
  // Pages in a window `GetParam()` columns wide and 7 rows high, pressing `keys`.
  void run_wide(const std::vector<Key>& keys) {
    fake_console::attach_console(GetParam(), 7);
    for (const Key& key : keys) fake_console::press(key);
    page_text();
  }

  // The prompt's row holds nothing and the cursor stands in its last column, unwritten.
  void expect_blank_prompt_row(int row) {
    auto screen = fake_console::screen();
    EXPECT_EQ(screen.rows[row], "");
    EXPECT_EQ(screen.cursor_col, GetParam() - 1);
    EXPECT_EQ(screen.cursor_row, row);
    EXPECT_FALSE(fake_console::starved());
  }
};

TEST_P(HelpPagerWideWindow, EscAtTheMorePromptBlanksTheWholeRow) {
  run_wide({kEscape});
  EXPECT_TRUE(shows_page(fake_console::screen(), {0, 4, ""}));
  expect_blank_prompt_row(5);
}

TEST_P(HelpPagerWideWindow, EscAtTheEndPromptBlanksTheWholeRow) {
  run_wide({kEnd, kEscape});
  EXPECT_TRUE(shows_page(fake_console::screen(), {15, 17, ""}));
  expect_blank_prompt_row(3);
}

INSTANTIATE_TEST_SUITE_P(Widths, HelpPagerWideWindow,
                         ::testing::Values(80, 255, 256, 260, 1000, 32767));

TEST_F(HelpPager, AKeyboardGoneAtEitherPromptEndsLikeEsc) {
  const Key kGone{keys::kNoKeyboard};
  run_pager(7, {kGone});
  EXPECT_TRUE(shows_page(fake_console::screen(), {0, 4, ""}));
  run_pager(7, {kEnd, kGone});
  EXPECT_TRUE(shows_page(fake_console::screen(), {15, 17, ""}));
  EXPECT_FALSE(fake_console::starved());
}

TEST_F(HelpPager, KeysTypedBeforeTheMorePromptAreThrownAway) {
  fake_console::attach_console(80, 7);
  fake_console::type_ahead({keys::kEscape, 'x'});
  fake_console::press(kPageDown);
  fake_console::press(kEscape);
  page_text();
  ASSERT_EQ(fake_console::waits().size(), 2u);
  EXPECT_TRUE(shows_page(fake_console::waits()[1], {5, 9, kMorePrompt}));
}

TEST_F(HelpPager, AKeyTypedBeforeTheEndPromptAnswersIt) {
  // One press brings Space and Esc: Space answers the More prompt, Esc the end prompt.
  run_pager(20, {{keys::kSpace, keys::kEscape}});
  EXPECT_EQ(fake_console::waits().size(), 1u);
  EXPECT_FALSE(fake_console::starved());
  EXPECT_EQ(fake_console::screen().rows[kLineCount], "");
}

class HelpPagerColours : public FakeConsoleTest {};

TEST_F(HelpPagerColours, TitleBarIsBrightWhiteOnTheTitleColourFor79Columns) {
  run_pager(20, {kEscape});
  for (int col = 0; col < 79; col++) EXPECT_EQ(fake_console::cell_attr(col, 0), 0x4F) << col;
  EXPECT_EQ(fake_console::cell_attr(79, 0), colour::kNormalText);
  EXPECT_EQ(fake_console::cell_attr(1, 2), colour::kNormalText);
  EXPECT_EQ(fake_console::cell_attr(0, kLineCount), colour::kNormalText);  // the More prompt
}

TEST_F(HelpPagerColours, TitleColourWithABrightBackgroundKeepsItsForeground) {
  fake_console::attach_console(80, 20);
  fake_console::press(kEscape);
  page_text(0xC1);
  EXPECT_EQ(fake_console::cell_attr(0, 0), 0xC1);
}

TEST_F(HelpPagerColours, EndPromptIsBlackOnGreyAndThenTheCallersColoursClear) {
  fake_console::attach_console(80, 30);
  for (const Key& key : {kPageDown, kEnter, kEscape}) fake_console::press(key);
  page_text(0x40, 0x02, 0x10);
  ASSERT_EQ(fake_console::waits().size(), 3u);
  const auto& at_end = fake_console::waits()[1].attrs;
  for (int col = 0; col < 24; col++) EXPECT_EQ(at_end[0][col], colour::kEndPrompt) << col;
  EXPECT_EQ(at_end[0][24], colour::kNormalText);
  // The next pass starts on a screen cleared in the caller's colours; its text is 0x07.
  const auto& next_pass = fake_console::waits()[2].attrs;
  EXPECT_EQ(next_pass[1][5], 0x12);
  EXPECT_EQ(next_pass[2][1], colour::kNormalText);
}

TEST_F(HelpPager, NotPagedShowsEverythingThenSetsTheTitleWithoutReadingKeys) {
  fake_console::attach_console(80, 7);
  fake_console::set_keyboard(false);
  page_text(0x40, 7, 0, 0);
  EXPECT_TRUE(fake_console::waits().empty());
  // The window has scrolled to the last six lines, with the cursor on the row below.
  auto rows = fake_console::screen().rows;
  for (int row = 0; row < 6; row++) EXPECT_EQ(rows[row], kText[12 + row]) << row;
  EXPECT_EQ(rows[6], "");
  EXPECT_EQ(fake_console::title(), "Vornale");
  EXPECT_EQ(fake_console::icon_clears(), 1);
}

// Without a window of at least three rows, or without a keyboard, the text comes once,
// plainly, with no screen control and no prompt; each line ends in LF, which the
// platform's text-mode standard output gives its own line end.
struct FallbackCase {
  const char* name;
  int rows;  // 0: standard output is no console
  bool keyboard;
};

void PrintTo(const FallbackCase& c, std::ostream* os) {
  *os << c.name;
}

class HelpPagerFallback : public FakeConsoleTest,
                          public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(HelpPagerFallback, PrintsThePlainTextOnce) {
  const FallbackCase& c = GetParam();
  if (c.rows == 0) {
    fake_console::detach_console(c.keyboard);
  } else {
    fake_console::attach_console(80, c.rows);
    fake_console::set_keyboard(c.keyboard);
  }
  page_text();
  std::string expected;
  for (const char* line : kText) expected += line + std::string("\n");
  EXPECT_EQ(fake_console::output(), expected);
  EXPECT_EQ(fake_console::screen_calls(), 0);
  EXPECT_TRUE(fake_console::waits().empty());
}

const FallbackCase kFallbackCases[] = {
    {"NoConsole", 0, true},    {"NoConsoleNoKeyboard", 0, false},
    {"NoKeyboard", 25, false}, {"TwoRows", 2, true},
    {"OneRow", 1, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, HelpPagerFallback, ::testing::ValuesIn(kFallbackCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
