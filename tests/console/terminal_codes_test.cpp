// The POSIX backend's VT codes: colours out, keys and cursor reports in.
#include "console/terminal_codes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// A console attribute and the exact escape sequence that it must turn into.
struct SgrCase {
  // The low four bits are the text colour and the next four the background. In each group 1 is
  // blue, 2 green, 4 red and 8 intensity.
  int attr;
  const char* sequence;
};

// The stream writes the number in decimal, so a failure for 0x4F reads "attribute 79".
void PrintTo(const SgrCase& c, std::ostream* os) {
  *os << "attribute " << c.attr;
}

class SgrForAttr : public ::testing::TestWithParam<SgrCase> {};

// VT colours count red as 1 and blue as 4, the reverse of the attribute's bits, so those two must
// be swapped. For 0xC1 the text is 1, blue, which gives 34; the background is C, red with
// intensity, which gives 101 rather than 41.
TEST_P(SgrForAttr, MapsBgrBitsAndIntensity) {
  EXPECT_EQ(sgr_for_attr(GetParam().attr), GetParam().sequence);
}

// Each sequence starts with 0, a reset, so nothing of an earlier colour is left over. For 0x07 the
// reset is all there is: spelling out 37;40 would force grey on black onto a terminal that has
// other default colours.
INSTANTIATE_TEST_SUITE_P(
    Attributes, SgrForAttr,
    ::testing::Values(SgrCase{0x07, "\x1b[0m"},         // normal text: the terminal's own
                      SgrCase{0x107, "\x1b[0m"},        // only the low 8 bits count
                      SgrCase{0x4F, "\x1b[0;97;41m"},   // banner: bright white on red
                      SgrCase{0x70, "\x1b[0;30;47m"},   // end prompt: black on grey
                      SgrCase{0x01, "\x1b[0;34;40m"},   // blue
                      SgrCase{0x02, "\x1b[0;32;40m"},   // green
                      SgrCase{0x04, "\x1b[0;31;40m"},   // red
                      SgrCase{0x06, "\x1b[0;33;40m"},   // red + green: yellow
                      SgrCase{0x0F, "\x1b[0;97;40m"},   // bright white
                      SgrCase{0x08, "\x1b[0;90;40m"},   // intensity alone: bright black
                      SgrCase{0x10, "\x1b[0;30;44m"},   // blue background
                      SgrCase{0x30, "\x1b[0;30;46m"},   // cyan background
                      SgrCase{0xC1, "\x1b[0;34;101m"},  // bright red background
                      SgrCase{0xFF, "\x1b[0;97;107m"}));

// The anonymous namespaces keep this type apart from the KeyCase of the key event tests, which has
// other fields.
struct KeyCase {
  const char* name;
  // Built from a literal without a length, so a row can't hold a NUL byte: the string would end
  // there.
  std::string bytes;
  size_t length;  // bytes taken
  // Empty when the bytes are consumed without giving a key. "\x1b[1\r" takes 3 bytes and gives no
  // code, which leaves the Enter to be decoded next.
  std::vector<int> codes;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.name;
}

class DecodeKey : public ::testing::TestWithParam<KeyCase> {};

// The `false` says that more input may follow. Each row must still decode at once, and the length
// must cover the first key alone: "ab" takes 1 byte and leaves the b for the next call.
TEST_P(DecodeKey, GivesTheConsoleCodes) {
  const KeyCase& c = GetParam();
  DecodedKey decoded{};
  ASSERT_TRUE(decode_key(c.bytes.data(), c.bytes.size(), false, &decoded));
  EXPECT_EQ(decoded.length, c.length);
  // Building a vector from the first `count` codes checks their number and their values in one
  // comparison.
  EXPECT_EQ(std::vector<int>(decoded.key.codes, decoded.key.codes + decoded.key.count), c.codes);
}

// The codes expected are written out as _getch gives them, not taken from
// console/key_codes.h: this table checks that list.

INSTANTIATE_TEST_SUITE_P(
    Sequences, DecodeKey,
    ::testing::Values(
        KeyCase{"Letter", "q", 1, {'q'}}, KeyCase{"Enter", "\r", 1, {13}},
        KeyCase{"CtrlC", "\x03", 1, {3}}, KeyCase{"Backspace", "\x7f", 1, {8}},
        KeyCase{"HighByte", "\xe9", 1, {0xe9}}, KeyCase{"LetterBeforeMore", "ab", 1, {'a'}},
        KeyCase{"Up", "\x1b[A", 3, {224, 72}}, KeyCase{"Down", "\x1b[B", 3, {224, 80}},
        KeyCase{"Right", "\x1b[C", 3, {224, 77}}, KeyCase{"Left", "\x1b[D", 3, {224, 75}},
        KeyCase{"Home", "\x1b[H", 3, {224, 71}}, KeyCase{"End", "\x1b[F", 3, {224, 79}},
        KeyCase{"UpApplicationMode", "\x1bOA", 3, {224, 72}},
        KeyCase{"HomeApplicationMode", "\x1bOH", 3, {224, 71}},
        KeyCase{"EndApplicationMode", "\x1bOF", 3, {224, 79}},
        KeyCase{"HomeVt", "\x1b[1~", 4, {224, 71}}, KeyCase{"HomeRxvt", "\x1b[7~", 4, {224, 71}},
        KeyCase{"Insert", "\x1b[2~", 4, {224, 82}}, KeyCase{"Delete", "\x1b[3~", 4, {224, 83}},
        KeyCase{"EndVt", "\x1b[4~", 4, {224, 79}}, KeyCase{"EndRxvt", "\x1b[8~", 4, {224, 79}},
        KeyCase{"PageUp", "\x1b[5~", 4, {224, 73}}, KeyCase{"PageDown", "\x1b[6~", 4, {224, 81}},
        KeyCase{"CtrlUp", "\x1b[1;5A", 6, {224, 141}},
        KeyCase{"CtrlHome", "\x1b[1;5H", 6, {224, 119}},
        KeyCase{"CtrlPageDown", "\x1b[6;5~", 6, {224, 118}},
        KeyCase{"ShiftPageDown", "\x1b[6;2~", 6, {224, 81}},
        KeyCase{"CtrlShiftLeft", "\x1b[1;6D", 6, {224, 115}}, KeyCase{"F1", "\x1bOP", 3, {0, 59}},
        KeyCase{"F4", "\x1bOS", 3, {0, 62}}, KeyCase{"F5", "\x1b[15~", 5, {0, 63}},
        KeyCase{"F10", "\x1b[21~", 5, {0, 68}}, KeyCase{"F11", "\x1b[23~", 5, {224, 133}},
        KeyCase{"F12", "\x1b[24~", 5, {224, 134}}, KeyCase{"F1LinuxConsole", "\x1b[[A", 4, {0, 59}},
        KeyCase{"AltX", "\x1bx", 2, {0, 'x'}}, KeyCase{"EscapeBeforeEscape", "\x1b\x1b[A", 1, {27}},
        KeyCase{"SequenceBeforeMore", "\x1b[6~q", 4, {224, 81}},
        KeyCase{"UnknownSequenceIsSkipped", "\x1b[200~", 6, {}},
        KeyCase{"CursorReportIsSkipped", "\x1b[24;80R", 8, {}},
        KeyCase{"BrokenSequenceIsSkipped", "\x1b[1\r", 3, {}}),
    [](const auto& test) { return std::string(test.param.name); });

// Each of these could still grow into a key, so decode_key must return false rather than report
// Esc too early. "\x1b[1;5", for one, becomes Ctrl+Up once an A arrives.
TEST(DecodeKeyUnfinished, WaitsForTheRestOfASequence) {
  DecodedKey decoded{};
  for (const char* start : {"\x1b", "\x1b[", "\x1b[1", "\x1b[1;5", "\x1bO", "\x1b[["})
    EXPECT_FALSE(decode_key(start, strlen(start), false, &decoded)) << start + 1;
}

// With `true` no more input is coming, so an unfinished sequence can't be waited for. Just its
// first byte is taken, as Esc: of "\x1b[1;5" the other four bytes remain for later calls.
TEST(DecodeKeyUnfinished, AtTheEndALoneEscIsTheEscKey) {
  DecodedKey decoded{};
  for (const char* start : {"\x1b", "\x1b[", "\x1b[1;5", "\x1bO"}) {
    ASSERT_TRUE(decode_key(start, strlen(start), true, &decoded)) << start + 1;
    EXPECT_EQ(decoded.length, 1u);
    EXPECT_EQ(decoded.key.count, 1);
    EXPECT_EQ(decoded.key.codes[0], 27);
  }
}

// The search must pass over the Up key, which also starts with ESC and [. The letter fills offset
// 0 and the key 1 to 3, so the report starts at 4; its 8 bytes end before the z. Start and length
// together let a caller cut out the report and keep the typed keys around it.
TEST(FindCursorReport, FindsTheReportAmongTypedKeys) {
  std::string bytes = "a\x1b[A\x1b[12;40Rz";
  CursorReport report{};
  ASSERT_TRUE(find_cursor_report(bytes.data(), bytes.size(), &report));
  EXPECT_EQ(report.start, 4u);
  EXPECT_EQ(report.length, 8u);
  EXPECT_EQ(report.row, 12);
  EXPECT_EQ(report.col, 40);
}

TEST(FindCursorReport, IgnoresPartsAndKeys) {
  CursorReport report{};
  // In turn: a report without its final R, a cursor key, a key with two numbers that ends in A, a
  // report without its ESC, one without its numbers, and no bytes at all.
  for (const char* bytes : {"\x1b[12;4", "\x1b[A", "\x1b[1;5A", "12;40R", "\x1b[;R", ""})
    EXPECT_FALSE(find_cursor_report(bytes, strlen(bytes), &report)) << bytes;
}

}  // namespace
