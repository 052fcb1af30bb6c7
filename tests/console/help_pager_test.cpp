// The help pager against the fake console: pages, prompts, keys and the plain fallback.
#include "console/help_pager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/colours.h"
#include "console/help_text.h"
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

const std::string kMorePrompt = "-- More (ESC quits) --";
const std::string kEndPrompt = "-- End - ESC to Close --";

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

const PagingCase kPagingCases[] = {
    {"RowsOf25PageDownThrice",
     25,
     {kPageDown, kPageDown, kPageDown, kEscape},
     {{0, 22, kMorePrompt}, {23, 45, kMorePrompt}, {46, 68, kMorePrompt}, {69, 84, kEndPrompt}}},
    {"RowsOf25DownMovesAPageToo",
     25,
     {kDown, kEscape},
     {{0, 22, kMorePrompt}, {23, 45, kMorePrompt}}},
    {"RowsOf25EndThenPageUpAtTheEnd",
     25,
     {kEnd, kPageUp, kEscape},
     {{0, 22, kMorePrompt}, {69, 84, kEndPrompt}, {46, 68, kMorePrompt}}},
    {"RowsOf25PageUpAtTheFirstPrompt",
     25,
     {kPageUp, kUp, kEscape},
     {{0, 22, kMorePrompt}, {0, 22, kMorePrompt}, {0, 22, kMorePrompt}}},
    {"RowsOf25UpAfterLine45",
     25,
     {kPageDown, kUp, kEscape},
     {{0, 22, kMorePrompt}, {23, 45, kMorePrompt}, {0, 22, kMorePrompt}}},
    {"RowsOf25HomeAtALaterPrompt",
     25,
     {kPageDown, kPageDown, kHome, kEscape},
     {{0, 22, kMorePrompt}, {23, 45, kMorePrompt}, {46, 68, kMorePrompt}, {0, 22, kMorePrompt}}},
    {"RowsOf19FillWholePages",
     19,
     {kPageDown, kPageDown, kPageDown, kPageDown, kPageDown, kEscape},
     {{0, 16, kMorePrompt},
      {17, 33, kMorePrompt},
      {34, 50, kMorePrompt},
      {51, 67, kMorePrompt},
      {68, 84, kMorePrompt},
      {85, 84, kEndPrompt}}},
    {"RowsOf19PageUpGoesBackAPage",
     19,
     {kPageDown, kPageDown, kPageUp, kEscape},
     {{0, 16, kMorePrompt}, {17, 33, kMorePrompt}, {34, 50, kMorePrompt}, {17, 33, kMorePrompt}}},
    {"RowsOf19EndShowsOnlyTheEndPrompt",
     19,
     {kEnd, kPageUp, kPageDown, kEscape},
     {{0, 16, kMorePrompt}, {85, 84, kEndPrompt}, {68, 84, kMorePrompt}, {85, 84, kEndPrompt}}},
    {"RowsOf87ShowAllLinesOnOneScreen",
     87,
     {kSpace, kEscape},
     {{0, 84, kMorePrompt}, {0, 84, kEndPrompt}}},
    {"RowsOf100ShowAllLinesOnOneScreen",
     100,
     {kPageDown, kEscape},
     {{0, 84, kMorePrompt}, {85, 84, kEndPrompt}}},
    {"RowsOf3PromptAfterLine1AndEveryLine",
     3,
     {kPageDown, kPageDown, kEscape},
     {{0, 1, kMorePrompt}, {2, 2, kMorePrompt}, {3, 3, kMorePrompt}}},
    {"EnterAtTheEndRestartsAtLine0",
     87,
     {kPageDown, kEnter, kEscape},
     {{0, 84, kMorePrompt}, {85, 84, kEndPrompt}, {0, 84, kMorePrompt}}},
    {"EnterAtTheEndRestartsAtThePageUpChoice",
     25,
     {kEnd, kPageUp, kPageDown, kEnter, kEscape},
     {{0, 22, kMorePrompt},
      {69, 84, kEndPrompt},
      {46, 68, kMorePrompt},
      {69, 84, kEndPrompt},
      {46, 68, kMorePrompt}}},
    {"HomeAtTheEndRestartsAtLine0",
     25,
     {kEnd, kPageUp, kPageDown, kHome, kEscape},
     {{0, 22, kMorePrompt},
      {69, 84, kEndPrompt},
      {46, 68, kMorePrompt},
      {69, 84, kEndPrompt},
      {0, 22, kMorePrompt}}},
    {"OtherKeysAtTheEndKeepTheStart",
     25,
     {kEnd, kUp, kPageDown, kDown, kPageDown, kEnd, kEscape},
     {{0, 22, kMorePrompt},
      {69, 84, kEndPrompt},
      {46, 68, kMorePrompt},
      {69, 84, kEndPrompt},
      {46, 68, kMorePrompt},
      {69, 84, kEndPrompt},
      {46, 68, kMorePrompt}}},
    {"CtrlCAtTheEndIsAnyOtherKey",
     25,
     {kEnd, kCtrlC, kEscape},
     {{0, 22, kMorePrompt}, {69, 84, kEndPrompt}, {0, 22, kMorePrompt}}},
};

INSTANTIATE_TEST_SUITE_P(Cases, HelpPagerPaging, ::testing::ValuesIn(kPagingCases),
                         [](const auto& test) { return std::string(test.param.name); });

class HelpPager : public FakeConsoleTest {};

TEST_F(HelpPager, ResizedWindowTakesItsNewPageSizeFromTheNextLine) {
  fake_console::attach_console(80, 25);
  fake_console::press_after_resize(80, 19, kPageDown);  // P becomes 17
  fake_console::press(kEscape);
  page_help(0x40, 7, 0, 1);
  ASSERT_EQ(fake_console::waits().size(), 2u);
  EXPECT_TRUE(shows_page(fake_console::waits()[1], {23, 33, kMorePrompt}));
}

TEST_F(HelpPager, WindowShrunkBelowThreeRowsPagesLineByLine) {
  fake_console::attach_console(80, 25);
  fake_console::press_after_resize(80, 2, kPageDown);  // P would be 0
  fake_console::press(kPageDown);
  fake_console::press(kEscape);
  page_help(0x40, 7, 0, 1);
  ASSERT_EQ(fake_console::waits().size(), 3u);
  EXPECT_TRUE(shows_page(fake_console::waits()[1], {23, 23, kMorePrompt}));
  EXPECT_TRUE(shows_page(fake_console::waits()[2], {24, 24, kMorePrompt}));
}

// Keys that don't clear: the next lines start on the prompt's row and the window scrolls,
// so after the next page the rows show lines 22 to 45 and the prompt.
class HelpPagerKeysThatScroll : public FakeConsoleTest,
                                public ::testing::WithParamInterface<Key> {};

TEST_P(HelpPagerKeysThatScroll, GoOnWithoutClearing) {
  run_pager(25, {GetParam(), kEscape});
  ASSERT_EQ(fake_console::waits().size(), 2u);
  const auto& rows = fake_console::waits()[1].rows;
  for (int row = 0; row < 24; row++) EXPECT_EQ(rows[row], help_text[22 + row]) << "row " << row;
  EXPECT_EQ(rows[24], kMorePrompt);
  EXPECT_FALSE(fake_console::starved());
}

INSTANTIATE_TEST_SUITE_P(Keys, HelpPagerKeysThatScroll,
                         ::testing::Values(kSpace, kEnter, kLetterQ, kLeft, kRight, kInsert,
                                           kDelete, kCtrlUp, kCtrlPageDown, kF1));

TEST_F(HelpPager, EscAtTheMorePromptBlanksItsRowAndKeepsTheText) {
  run_pager(25, {kEscape});
  auto screen = fake_console::screen();
  EXPECT_TRUE(shows_page(screen, {0, 22, ""}));
  for (int col = 0; col < 79; col++) EXPECT_EQ(fake_console::cell_char(col, 23), ' ');
  EXPECT_EQ(screen.cursor_col, 79);
  EXPECT_EQ(screen.cursor_row, 23);
  EXPECT_FALSE(fake_console::starved());
}

TEST_F(HelpPager, EscAtTheEndPromptBlanksItsRowAndKeepsTheText) {
  run_pager(25, {kEnd, kEscape});
  auto screen = fake_console::screen();
  EXPECT_TRUE(shows_page(screen, {69, 84, ""}));
  EXPECT_EQ(screen.cursor_col, 79);
  EXPECT_EQ(screen.cursor_row, 16);
  EXPECT_FALSE(fake_console::starved());
}

TEST_F(HelpPager, AKeyboardGoneAtEitherPromptEndsLikeEsc) {
  const Key kGone{keys::kNoKeyboard};
  run_pager(25, {kGone});
  EXPECT_TRUE(shows_page(fake_console::screen(), {0, 22, ""}));
  run_pager(25, {kEnd, kGone});
  EXPECT_TRUE(shows_page(fake_console::screen(), {69, 84, ""}));
  EXPECT_FALSE(fake_console::starved());
}

TEST_F(HelpPager, KeysTypedBeforeTheMorePromptAreThrownAway) {
  fake_console::attach_console(80, 25);
  fake_console::type_ahead({keys::kEscape, 'x'});
  fake_console::press(kPageDown);
  fake_console::press(kEscape);
  page_help(0x40, 7, 0, 1);
  ASSERT_EQ(fake_console::waits().size(), 2u);
  EXPECT_TRUE(shows_page(fake_console::waits()[1], {23, 45, kMorePrompt}));
}

TEST_F(HelpPager, AKeyTypedBeforeTheEndPromptAnswersIt) {
  // One press brings Space and Esc: Space answers the More prompt, Esc the end prompt.
  run_pager(87, {{keys::kSpace, keys::kEscape}});
  EXPECT_EQ(fake_console::waits().size(), 1u);
  EXPECT_FALSE(fake_console::starved());
  EXPECT_EQ(fake_console::screen().rows[85], "");
}

class HelpPagerColours : public FakeConsoleTest {};

TEST_F(HelpPagerColours, TitleBarIsBrightWhiteOnTheTitleColourFor79Columns) {
  run_pager(87, {kEscape});
  for (int col = 0; col < 79; col++) EXPECT_EQ(fake_console::cell_attr(col, 0), 0x4F) << col;
  EXPECT_EQ(fake_console::cell_attr(79, 0), colour::kNormalText);
  EXPECT_EQ(fake_console::cell_attr(1, 2), colour::kNormalText);
  EXPECT_EQ(fake_console::cell_attr(0, 85), colour::kNormalText);  // the More prompt
}

TEST_F(HelpPagerColours, TitleColourWithABrightBackgroundKeepsItsForeground) {
  fake_console::attach_console(80, 87);
  fake_console::press(kEscape);
  page_help(0xC1, 7, 0, 1);
  EXPECT_EQ(fake_console::cell_attr(0, 0), 0xC1);
}

TEST_F(HelpPagerColours, EndPromptIsBlackOnGreyAndThenTheCallersColoursClear) {
  fake_console::attach_console(80, 100);
  for (const Key& key : {kPageDown, kEnter, kEscape}) fake_console::press(key);
  page_help(0x40, 0x02, 0x10, 1);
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
        fake_console::press(kEscape);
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
  for (int line = 0; line < kHelpLineCount; line++)
    expected += help_text[line] + std::string("\r\n");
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
