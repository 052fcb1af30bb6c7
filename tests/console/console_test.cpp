// The console primitives and the banner against the fake console.
#include "console/console.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "console/banner.h"
#include "console/colours.h"
#include "tests/console/fake_platform.h"

namespace {

// These tests drive the console functions and the banner, then read back what reached the fake
// screen, its recorded output or its counters. A test first attaches or detaches a console, which
// also wipes earlier state, and only then scripts keys or moves the cursor. Positions given to
// goto_xy and returned by cursor_x and cursor_y count from 1, while the fake's cells, rows and
// requested positions count from 0.
class Console : public FakeConsoleTest {};

TEST_F(Console, SizeAndCursorQueriesGive0WithoutAConsole) {
  fake_console::detach_console(true);
  EXPECT_EQ(console_width(), 0);
  EXPECT_EQ(console_height(), 0);
  EXPECT_EQ(cursor_x(), 0);
  EXPECT_EQ(cursor_y(), 0);
}

TEST_F(Console, SizeAndCursorOfAnAttachedConsole) {
  fake_console::attach_console(80, 25);
  goto_xy(12, 7);
  EXPECT_EQ(console_width(), 80);
  EXPECT_EQ(console_height(), 25);
  EXPECT_EQ(cursor_x(), 12);
  EXPECT_EQ(cursor_y(), 7);
}

TEST_F(Console, ConsoleInfoFillsEveryField) {
  fake_console::attach_console(80, 25);
  set_text_attr(0x1E);
  goto_xy(5, 9);
  ConsoleInfo info;
  ASSERT_EQ(get_console_info(&info), 1);
  // The window's edges are 0-based and inclusive, so 80 columns end at 79 and 25 rows at 24; the
  // cursor fields below are 1-based and give back what goto_xy was passed.
  EXPECT_EQ(info.window_left, 0);
  EXPECT_EQ(info.window_top, 0);
  EXPECT_EQ(info.window_right, 79);
  EXPECT_EQ(info.window_bottom, 24);
  EXPECT_EQ(info.text_attr, 0x1E);
  EXPECT_EQ(info.reserved0, 0);
  EXPECT_EQ(info.reserved1, 255);
  EXPECT_EQ(info.window_rows, 25);
  EXPECT_EQ(info.window_cols, 80);
  EXPECT_EQ(info.cursor_col, 5);
  EXPECT_EQ(info.cursor_row, 9);
}

TEST_F(Console, ConsoleInfoHoldsTheWholeSizeOfAWindowAsWideAsAConsoleAllows) {
  // 32767 is the largest signed 16-bit number, and 300 rows don't fit in a byte, where they would
  // come back as 44. A narrower field anywhere on the way would show here.
  fake_console::attach_console(32767, 300);
  goto_xy(32000, 260);
  ConsoleInfo info;
  ASSERT_EQ(get_console_info(&info), 1);
  EXPECT_EQ(info.window_cols, 32767);
  EXPECT_EQ(info.window_right, 32766);
  EXPECT_EQ(info.window_rows, 300);
  EXPECT_EQ(info.window_bottom, 299);
  EXPECT_EQ(info.cursor_col, 32000);
  EXPECT_EQ(info.cursor_row, 260);
  EXPECT_EQ(console_width(), 32767);
  EXPECT_EQ(console_height(), 300);
}

TEST_F(Console, ConsoleInfoLeavesTheRecordAloneWhenItCantBeRead) {
  EXPECT_EQ(get_console_info(nullptr), 0);
  fake_console::detach_console(true);
  ConsoleInfo info;
  // The 0xAA pattern makes a stray write visible, even one that only stores zeros, because the
  // whole record is compared byte by byte.
  memset(&info, 0xAA, sizeof info);
  ConsoleInfo before = info;
  EXPECT_EQ(get_console_info(&info), 0);
  EXPECT_EQ(memcmp(&info, &before, sizeof info), 0);
}

TEST_F(Console, SetTextAttrUsesTheLow8Bits) {
  fake_console::attach_console(80, 25);
  // Of 0x1234 only 0x34 is kept; the attribute shows in a cell once something is written.
  set_text_attr(0x1234);
  console_printf("x");
  EXPECT_EQ(fake_console::cell_attr(0, 0), 0x34);
}

TEST_F(Console, ClearScreenBlanksInTheAttributeInEffectAndGoesHome) {
  fake_console::attach_console(80, 25);
  goto_xy(10, 10);
  console_printf("text");
  set_text_attr(0x1F);
  clear_screen();
  auto screen = fake_console::screen();
  // goto_xy(10, 10) put the text in row 9 counted from 0.
  EXPECT_EQ(screen.rows[9], "");
  // No text was written to this cell, so its attribute can only come from the clear.
  EXPECT_EQ(fake_console::cell_attr(40, 20), 0x1F);
  EXPECT_EQ(screen.cursor_col, 0);
  EXPECT_EQ(screen.cursor_row, 0);
}

struct GotoCase {
  int x, y;
  int col, row;  // the cell asked of the platform
};

void PrintTo(const GotoCase& c, std::ostream* os) {
  *os << "goto_xy(" << c.x << ", " << c.y << ")";
}

class ConsoleGotoXy : public FakeConsoleTest, public ::testing::WithParamInterface<GotoCase> {};

TEST_P(ConsoleGotoXy, MovesToTheCellRaisingNegativesTo0) {
  fake_console::attach_console(80, 25);
  goto_xy(GetParam().x, GetParam().y);
  // The fake notes the position before limiting it to the window, so (200, 300) is seen as (199,
  // 299) though the window is 80 by 25.
  EXPECT_EQ(fake_console::requested_col(), GetParam().col);
  EXPECT_EQ(fake_console::requested_row(), GetParam().row);
}

// One is taken from each coordinate and a negative result becomes 0: (-7, 3) gives column -8,
// raised to 0, and row 2. Zero and one therefore both lead to the first cell.
INSTANTIATE_TEST_SUITE_P(Cases, ConsoleGotoXy,
                         ::testing::Values(GotoCase{0, 0, 0, 0}, GotoCase{1, 1, 0, 0},
                                           GotoCase{-7, 3, 0, 2}, GotoCase{4, -1, 3, 0},
                                           GotoCase{80, 25, 79, 24}, GotoCase{200, 300, 199, 299}));

struct PadCase {
  int cols;      // 0: no console
  int cursor_x;  // 1-based column before padding
  int fill;
  std::string written;
};

void PrintTo(const PadCase& c, std::ostream* os) {
  *os << c.cols << " columns, cursor in column " << c.cursor_x << ", fill " << c.fill;
}

class ConsolePadLine : public FakeConsoleTest, public ::testing::WithParamInterface<PadCase> {};

// The fill count is the width less the 1-based column: 80 - 40 = 40 characters, and none from
// column 80. Filling the last column too would wrap the cursor to the next row.
TEST_P(ConsolePadLine, FillsUpToTheColumnBeforeTheLast) {
  const PadCase& c = GetParam();
  // goto_xy is left out here because there is no cursor to place; the line is then padded with 79
  // characters, as if from column 1 of 80.
  if (c.cols == 0) {
    fake_console::detach_console(true);
  } else {
    fake_console::attach_console(c.cols, 25);
    goto_xy(c.cursor_x, 3);
  }
  pad_line(c.fill);
  EXPECT_EQ(fake_console::output(), c.written);
}

// A fill of 0 comes out as spaces. The widths around 256 and at 32767 catch a count held in too
// few bits.
INSTANTIATE_TEST_SUITE_P(Cases, ConsolePadLine,
                         ::testing::Values(PadCase{80, 1, ' ', std::string(79, ' ')},
                                           PadCase{80, 80, ' ', ""}, PadCase{80, 79, '*', "*"},
                                           PadCase{80, 40, 0, std::string(40, ' ')},
                                           PadCase{40, 1, '-', std::string(39, '-')},
                                           PadCase{256, 1, ' ', std::string(255, ' ')},
                                           PadCase{260, 200, '=', std::string(60, '=')},
                                           PadCase{32767, 1, ' ', std::string(32766, ' ')},
                                           PadCase{32767, 32767, ' ', ""},
                                           PadCase{0, 0, '.', std::string(79, '.')}));

TEST_F(Console, PadLineLeavesTheCursorInTheLastColumnUnwritten) {
  fake_console::attach_console(80, 25);
  goto_xy(1, 3);
  pad_line(' ');
  EXPECT_EQ(cursor_x(), 80);
  EXPECT_EQ(cursor_y(), 3);
}

TEST_F(Console, WaitKeyDropsTypedKeysShowsThePromptAndReturnsTheFirstCode) {
  fake_console::attach_console(80, 25);
  // If these keys were not dropped, wait_key would return 'a' at once and no wait would be
  // recorded.
  fake_console::type_ahead({'a', 'b'});
  fake_console::press({224, 81});
  goto_xy(1, 5);
  EXPECT_EQ(wait_key("Press a key"), 224);
  // The press brought two codes and wait_key took just the first, so the second is still queued
  // and read_key gets it without another wait.
  EXPECT_EQ(read_key(), 81);
  ASSERT_EQ(fake_console::waits().size(), 1u);
  // The snapshot is taken at the wait, so the prompt must already be on screen by then; row 5
  // counted from 1 is index 4.
  EXPECT_EQ(fake_console::waits()[0].rows[4], "Press a key");
  EXPECT_EQ(cursor_x(), 1);
  EXPECT_EQ(cursor_y(), 6);
  // The prompt goes to the console itself, not to standard output.
  EXPECT_EQ(fake_console::output(), "");
}

TEST_F(Console, WaitKeyWithoutAPromptShowsNothing) {
  fake_console::attach_console(80, 25);
  fake_console::press({'z'});
  EXPECT_EQ(wait_key(nullptr), 'z');
  EXPECT_EQ(fake_console::waits()[0].rows[0], "");
  fake_console::press({'y'});
  EXPECT_EQ(wait_key(""), 'y');
}

TEST_F(Console, SetConsoleTitleNamesTheWindowAndRemovesItsIcons) {
  fake_console::attach_console(80, 25);
  set_console_title();
  EXPECT_EQ(fake_console::title(), "Vornale");
  EXPECT_EQ(fake_console::icon_clears(), 1);
}

class Banner : public FakeConsoleTest {};

TEST_F(Banner, Is79ColumnsOfBrightWhiteOnTheBannerColour) {
  fake_console::attach_console(80, 25);
  show_banner(0x40, 7, 0);
  // 0x4F is the banner's 0x40 background with bright white, 0x0F, as the foreground. Column 79
  // stays in the normal colours.
  for (int col = 0; col < 79; col++) EXPECT_EQ(fake_console::cell_attr(col, 0), 0x4F) << col;
  EXPECT_EQ(fake_console::cell_attr(79, 0), colour::kNormalText);
  auto screen = fake_console::screen();
  EXPECT_EQ(screen.rows[1], "");
  // The 79 characters don't reach the wrap, so the two line ends move the cursor from row 0 to row
  // 2.
  EXPECT_EQ(screen.cursor_row, 2);
  EXPECT_EQ(screen.cursor_col, 0);
  // Later text is in the normal colours.
  console_printf("x");
  EXPECT_EQ(fake_console::cell_attr(0, 2), colour::kNormalText);
}

TEST_F(Banner, TextIs78CharactersInA79ColumnField) {
  fake_console::detach_console(false);
  show_banner(0x40, 7, 0);
  const std::string& output = fake_console::output();
  // 79 characters for the field and two line ends make 81.
  ASSERT_EQ(output.size(), 81u);
  EXPECT_EQ(output.substr(79), "\n\n");
  std::string row = output.substr(0, 79);
  EXPECT_EQ(row.rfind(" Vornale v" VORNALE_VERSION " - ", 0), 0u);
  // The text ends with one space of its own; the field adds the 79th.
  EXPECT_EQ(row.substr(76), "e  ");
  EXPECT_NE(row.find(" - www.vornale.example "), std::string::npos);
}

}  // namespace
