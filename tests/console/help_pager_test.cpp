// The help pager against the fake console: pages, prompts, keys and the plain fallback.
#include "console/help_pager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/help_text.h"
#include "tests/console/fake_platform.h"

namespace {

using Key = std::vector<int>;
const Key escape{27}, enter{13}, space{32}, letter_q{'q'}, ctrl_c{3};
const Key home{224, 71}, up{224, 72}, page_up{224, 73}, end{224, 79}, down{224, 80},
    page_down{224, 81}, left{224, 75}, right{224, 77}, insert{224, 82}, del{224, 83},
    ctrl_up{224, 141}, ctrl_page_down{224, 118}, f1{0, 59};

const std::string more_prompt = "-- More (ESC quits) --";
const std::string end_prompt = "-- End - ESC to Close --";

// Runs the pager as /? does, in a window 80 columns wide and `rows` high, with `keys`
// pressed one at each wait.
void run_pager(int rows, const std::vector<Key>& keys) {
  fake_console::attach_console(80, rows);
  for (const Key& key : keys) fake_console::press(key);
  page_help(0x40, 7, 0, 1);
}

// A screen as the pager leaves it after a clear: help lines `first` to `last` from the
// top row down, then `prompt` on the next row, and nothing below.
struct Page {
  int first;
  int last;
  const std::string& prompt;
};

::testing::AssertionResult shows_page(const fake_console::Snapshot& screen, const Page& page) {
  std::vector<std::string> expected;
  for (int line = page.first; line <= page.last; line++) expected.push_back(help_text[line]);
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

const PagingCase paging_cases[] = {
    {"RowsOf25PageDownThrice",
     25,
     {page_down, page_down, page_down, escape},
     {{0, 22, more_prompt}, {23, 45, more_prompt}, {46, 68, more_prompt}, {69, 84, end_prompt}}},
    {"RowsOf25DownMovesAPageToo",
     25,
     {down, escape},
     {{0, 22, more_prompt}, {23, 45, more_prompt}}},
    {"RowsOf25EndThenPageUpAtTheEnd",
     25,
     {end, page_up, escape},
     {{0, 22, more_prompt}, {69, 84, end_prompt}, {46, 68, more_prompt}}},
    {"RowsOf25PageUpAtTheFirstPrompt",
     25,
     {page_up, up, escape},
     {{0, 22, more_prompt}, {0, 22, more_prompt}, {0, 22, more_prompt}}},
    {"RowsOf25UpAfterLine45",
     25,
     {page_down, up, escape},
     {{0, 22, more_prompt}, {23, 45, more_prompt}, {0, 22, more_prompt}}},
    {"RowsOf25HomeAtALaterPrompt",
     25,
     {page_down, page_down, home, escape},
     {{0, 22, more_prompt}, {23, 45, more_prompt}, {46, 68, more_prompt}, {0, 22, more_prompt}}},
    {"RowsOf19FillWholePages",
     19,
     {page_down, page_down, page_down, page_down, page_down, escape},
     {{0, 16, more_prompt},
      {17, 33, more_prompt},
      {34, 50, more_prompt},
      {51, 67, more_prompt},
      {68, 84, more_prompt},
      {85, 84, end_prompt}}},
    {"RowsOf19PageUpGoesBackAPage",
     19,
     {page_down, page_down, page_up, escape},
     {{0, 16, more_prompt}, {17, 33, more_prompt}, {34, 50, more_prompt}, {17, 33, more_prompt}}},
    {"RowsOf19EndShowsOnlyTheEndPrompt",
     19,
     {end, page_up, page_down, escape},
     {{0, 16, more_prompt}, {85, 84, end_prompt}, {68, 84, more_prompt}, {85, 84, end_prompt}}},
    {"RowsOf87ShowAllLinesOnOneScreen",
     87,
     {space, escape},
     {{0, 84, more_prompt}, {0, 84, end_prompt}}},
    {"RowsOf100ShowAllLinesOnOneScreen",
     100,
     {page_down, escape},
     {{0, 84, more_prompt}, {85, 84, end_prompt}}},
    {"RowsOf3PromptAfterLine1AndEveryLine",
     3,
     {page_down, page_down, escape},
     {{0, 1, more_prompt}, {2, 2, more_prompt}, {3, 3, more_prompt}}},
    {"EnterAtTheEndRestartsAtLine0",
     87,
     {page_down, enter, escape},
     {{0, 84, more_prompt}, {85, 84, end_prompt}, {0, 84, more_prompt}}},
    {"EnterAtTheEndRestartsAtThePageUpChoice",
     25,
     {end, page_up, page_down, enter, escape},
     {{0, 22, more_prompt},
      {69, 84, end_prompt},
      {46, 68, more_prompt},
      {69, 84, end_prompt},
      {46, 68, more_prompt}}},
    {"HomeAtTheEndRestartsAtLine0",
     25,
     {end, page_up, page_down, home, escape},
     {{0, 22, more_prompt},
      {69, 84, end_prompt},
      {46, 68, more_prompt},
      {69, 84, end_prompt},
      {0, 22, more_prompt}}},
    {"OtherKeysAtTheEndKeepTheStart",
     25,
     {end, up, page_down, down, page_down, end, escape},
     {{0, 22, more_prompt},
      {69, 84, end_prompt},
      {46, 68, more_prompt},
      {69, 84, end_prompt},
      {46, 68, more_prompt},
      {69, 84, end_prompt},
      {46, 68, more_prompt}}},
    {"CtrlCAtTheEndIsAnyOtherKey",
     25,
     {end, ctrl_c, escape},
     {{0, 22, more_prompt}, {69, 84, end_prompt}, {0, 22, more_prompt}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, HelpPagerPaging, ::testing::ValuesIn(paging_cases),
                         [](const auto& info) { return std::string(info.param.name); });

class HelpPager : public FakeConsoleTest {};

TEST_F(HelpPager, ResizedWindowTakesItsNewPageSizeFromTheNextLine) {
  fake_console::attach_console(80, 25);
  fake_console::press_after_resize(80, 19, page_down);  // P becomes 17
  fake_console::press(escape);
  page_help(0x40, 7, 0, 1);
  ASSERT_EQ(fake_console::waits().size(), 2u);
  EXPECT_TRUE(shows_page(fake_console::waits()[1], {23, 33, more_prompt}));
}

TEST_F(HelpPager, WindowShrunkBelowThreeRowsPagesLineByLine) {
  fake_console::attach_console(80, 25);
  fake_console::press_after_resize(80, 2, page_down);  // P would be 0
  fake_console::press(page_down);
  fake_console::press(escape);
  page_help(0x40, 7, 0, 1);
  ASSERT_EQ(fake_console::waits().size(), 3u);
  EXPECT_TRUE(shows_page(fake_console::waits()[1], {23, 23, more_prompt}));
  EXPECT_TRUE(shows_page(fake_console::waits()[2], {24, 24, more_prompt}));
}

// Keys that don't clear: the next lines start on the prompt's row and the window scrolls,
// so after the next page the rows show lines 22 to 45 and the prompt.
class HelpPagerKeysThatScroll : public FakeConsoleTest,
                                public ::testing::WithParamInterface<Key> {};

TEST_P(HelpPagerKeysThatScroll, GoOnWithoutClearing) {
  run_pager(25, {GetParam(), escape});
  ASSERT_EQ(fake_console::waits().size(), 2u);
  const auto& rows = fake_console::waits()[1].rows;
  for (int row = 0; row < 24; row++) EXPECT_EQ(rows[row], help_text[22 + row]) << "row " << row;
  EXPECT_EQ(rows[24], more_prompt);
  EXPECT_FALSE(fake_console::starved());
}

INSTANTIATE_TEST_SUITE_P(Keys, HelpPagerKeysThatScroll,
                         ::testing::Values(space, enter, letter_q, left, right, insert, del,
                                           ctrl_up, ctrl_page_down, f1));

TEST_F(HelpPager, EscAtTheMorePromptBlanksItsRowAndKeepsTheText) {
  run_pager(25, {escape});
  auto screen = fake_console::screen();
  EXPECT_TRUE(shows_page(screen, {0, 22, ""}));
  for (int col = 0; col < 79; col++) EXPECT_EQ(fake_console::cell_char(col, 23), ' ');
  EXPECT_EQ(screen.cursor_col, 79);
  EXPECT_EQ(screen.cursor_row, 23);
  EXPECT_FALSE(fake_console::starved());
}

TEST_F(HelpPager, EscAtTheEndPromptBlanksItsRowAndKeepsTheText) {
  run_pager(25, {end, escape});
  auto screen = fake_console::screen();
  EXPECT_TRUE(shows_page(screen, {69, 84, ""}));
  EXPECT_EQ(screen.cursor_col, 79);
  EXPECT_EQ(screen.cursor_row, 16);
  EXPECT_FALSE(fake_console::starved());
}

TEST_F(HelpPager, AKeyboardGoneAtEitherPromptEndsLikeEsc) {
  const Key gone{-1};
  run_pager(25, {gone});
  EXPECT_TRUE(shows_page(fake_console::screen(), {0, 22, ""}));
  run_pager(25, {end, gone});
  EXPECT_TRUE(shows_page(fake_console::screen(), {69, 84, ""}));
  EXPECT_FALSE(fake_console::starved());
}

TEST_F(HelpPager, KeysTypedBeforeTheMorePromptAreThrownAway) {
  fake_console::attach_console(80, 25);
  fake_console::type_ahead({27, 'x'});
  fake_console::press(page_down);
  fake_console::press(escape);
  page_help(0x40, 7, 0, 1);
  ASSERT_EQ(fake_console::waits().size(), 2u);
  EXPECT_TRUE(shows_page(fake_console::waits()[1], {23, 45, more_prompt}));
}

TEST_F(HelpPager, AKeyTypedBeforeTheEndPromptAnswersIt) {
  // One press brings Space and Esc: Space answers the More prompt, Esc the end prompt.
  run_pager(87, {{' ', 27}});
  EXPECT_EQ(fake_console::waits().size(), 1u);
  EXPECT_FALSE(fake_console::starved());
  EXPECT_EQ(fake_console::screen().rows[85], "");
}

class HelpPagerColours : public FakeConsoleTest {};

TEST_F(HelpPagerColours, TitleBarIsBrightWhiteOnTheTitleColourFor79Columns) {
  run_pager(87, {escape});
  for (int col = 0; col < 79; col++) EXPECT_EQ(fake_console::cell_attr(col, 0), 0x4F) << col;
  EXPECT_EQ(fake_console::cell_attr(79, 0), 0x07);
  EXPECT_EQ(fake_console::cell_attr(1, 2), 0x07);
  EXPECT_EQ(fake_console::cell_attr(0, 85), 0x07);  // the More prompt
}

TEST_F(HelpPagerColours, TitleColourWithABrightBackgroundKeepsItsForeground) {
  fake_console::attach_console(80, 87);
  fake_console::press(escape);
  page_help(0xC1, 7, 0, 1);
  EXPECT_EQ(fake_console::cell_attr(0, 0), 0xC1);
}

TEST_F(HelpPagerColours, EndPromptIsBlackOnGreyAndThenTheCallersColoursClear) {
  fake_console::attach_console(80, 100);
  for (const Key& key : {page_down, enter, escape}) fake_console::press(key);
  page_help(0x40, 0x02, 0x10, 1);
  ASSERT_EQ(fake_console::waits().size(), 3u);
  const auto& at_end = fake_console::waits()[1].attrs;
  for (int col = 0; col < 24; col++) EXPECT_EQ(at_end[0][col], 0x70) << col;
  EXPECT_EQ(at_end[0][24], 0x07);
  // The next pass starts on a screen cleared in the caller's colours; its text is 0x07.
  const auto& next_pass = fake_console::waits()[2].attrs;
  EXPECT_EQ(next_pass[1][5], 0x12);
  EXPECT_EQ(next_pass[2][1], 0x07);
}

TEST_F(HelpPager, NotPagedShowsEverythingThenSetsTheTitleWithoutReadingKeys) {
  fake_console::attach_console(80, 25);
  fake_console::set_keyboard(false);
  page_help(0x40, 7, 0, 0);
  EXPECT_TRUE(fake_console::waits().empty());
  auto rows = fake_console::screen().rows;
  for (int row = 0; row < 24; row++) EXPECT_EQ(rows[row], help_text[61 + row]) << row;
  EXPECT_EQ(fake_console::title(), "Vornale");
  EXPECT_EQ(fake_console::icon_clears(), 1);
}

TEST_F(HelpPager, ShowHelpEndsTheProcessWithCode0) {
  EXPECT_EXIT(
      {
        fake_console::attach_console(80, 25);
        fake_console::press(escape);
        show_help(0x40, 7, 0, 1);
      },
      ::testing::ExitedWithCode(0), "");
}

// Without a window of at least three rows, or without a keyboard, the text comes once,
// plainly, with no screen control and no prompt.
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
  page_help(0x40, 7, 0, 1);
  std::string expected;
  for (int line = 0; line < help_line_count; line++)
    expected += help_text[line] + std::string("\r\n");
  EXPECT_EQ(fake_console::output(), expected);
  EXPECT_EQ(fake_console::screen_calls(), 0);
  EXPECT_TRUE(fake_console::waits().empty());
}

const FallbackCase fallback_cases[] = {
    {"NoConsole", 0, true},    {"NoConsoleNoKeyboard", 0, false},
    {"NoKeyboard", 25, false}, {"TwoRows", 2, true},
    {"OneRow", 1, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, HelpPagerFallback, ::testing::ValuesIn(fallback_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
