// Console key events into the codes _getch gives, and the keys that give none.
#include "console/key_event_codes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace control_key;

// Virtual keys as the console reports them. The codes expected below are written out as
// _getch gives them, not taken from console/key_codes.h: these tables check that list.

constexpr int kVkReturn = 0x0D;
constexpr int kVkShift = 0x10;
constexpr int kVkControl = 0x11;
constexpr int kVkCapital = 0x14;
constexpr int kVkEscape = 0x1B;
constexpr int kVkPrior = 0x21;
constexpr int kVkNext = 0x22;
constexpr int kVkEnd = 0x23;
constexpr int kVkHome = 0x24;
constexpr int kVkLeft = 0x25;
constexpr int kVkUp = 0x26;
constexpr int kVkDown = 0x28;
constexpr int kVkInsert = 0x2D;
constexpr int kVkDelete = 0x2E;
// A letter key carries the code of its capital letter, whatever character it types: the events for
// this key below hold 'a' and 0xE9. The character therefore has to travel in the event beside the
// virtual key.
constexpr int kVkA = 0x41;
constexpr int kVkC = 0x43;
constexpr int kVkF1 = 0x70;
constexpr int kVkF5 = 0x74;
constexpr int kVkF10 = 0x79;
constexpr int kVkF11 = 0x7A;
constexpr int kVkF12 = 0x7B;

// One row of the tables: an event, the setting it is translated under, and the codes that must
// come out. An empty `codes` means that the event gives nothing.
struct KeyCase {
  // Free text, spaces included. The suites pass no name generator, so their tests are numbered and
  // this text shows only through PrintTo.
  const char* name;
  KeyEvent event;
  // Decides how a cursor key without kEnhanced is read: Home is {0, 71} when this is false and
  // {224, 71} when it is true. F1 gives {0, 59} under both.
  bool cursor_keys_grey;
  std::vector<int> codes;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// KeyCase. Without it a failure would show the raw bytes of the struct instead of the row's name.
void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.name;
}

// A press. `character` is 0 for a key that types nothing, and `control_keys` takes the modifier
// and lock bits joined with |.
KeyEvent down(int virtual_key, int character, unsigned control_keys = 0) {
  return KeyEvent{true, virtual_key, character, control_keys};
}

// A release. The tables pair it with the same key and character as a press, to show that only the
// press gives codes; otherwise each keystroke would count twice.
KeyEvent up(int virtual_key, int character, unsigned control_keys = 0) {
  return KeyEvent{false, virtual_key, character, control_keys};
}

class KeyEventCodes : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyEventCodes, GivesWhatGetchGives) {
  const KeyCase& c = GetParam();
  KeyCodes codes = key_event_codes(c.event, c.cursor_keys_grey);
  // This has to be an ASSERT: the loop below indexes the expected vector up to `codes.count`, so a
  // larger count would read past its end.
  ASSERT_EQ(codes.count, static_cast<int>(c.codes.size()));
  for (int i = 0; i < codes.count; i++) EXPECT_EQ(codes.codes[i], c.codes[i]) << "code " << i;
}

// The character decides here, with one exception: Esc gives 27 even when its event has character
// 0, while Shift, Ctrl and Caps Lock with character 0 give nothing. The byte 0xE9 must come out as
// 233, not as a negative number.
INSTANTIATE_TEST_SUITE_P(
    CharacterKeys, KeyEventCodes,
    ::testing::Values(
        KeyCase{"letter", down(kVkA, 'a'), false, {'a'}},
        KeyCase{"letter released", up(kVkA, 'a'), false, {}},
        KeyCase{"Enter", down(kVkReturn, 13), false, {13}},
        KeyCase{"Esc", down(kVkEscape, 27), false, {27}},
        KeyCase{"Esc without its character", down(kVkEscape, 0), false, {27}},
        KeyCase{"Esc released", up(kVkEscape, 0), false, {}},
        KeyCase{"Ctrl+C", down(kVkC, 3, kLeftCtrl), false, {3}},
        KeyCase{"Alt+letter keeps its character", down(kVkA, 'a', kLeftAlt), false, {'a'}},
        KeyCase{"byte above 127", down(kVkA, 0xE9), false, {0xE9}},
        KeyCase{"Shift alone", down(kVkShift, 0, kShift), false, {}},
        KeyCase{"Ctrl alone", down(kVkControl, 0, kLeftCtrl), false, {}},
        KeyCase{"Caps Lock", down(kVkCapital, 0), false, {}}));

// Every event here is marked enhanced, which gives the lead code 224. Shift and Num Lock change
// nothing, Ctrl picks another second code (Home: 71 becomes 119), and Alt changes the lead as well
// (Home: {0, 151}), even with Ctrl held. Ctrl+Page Up gives {224, 134}, the same pair as F12 in
// the last table, so a reader of the codes can't tell these two keys apart.
INSTANTIATE_TEST_SUITE_P(
    GreyCursorBlock, KeyEventCodes,
    ::testing::Values(
        KeyCase{"Home", down(kVkHome, 0, kEnhanced), false, {224, 71}},
        KeyCase{"Up", down(kVkUp, 0, kEnhanced), false, {224, 72}},
        KeyCase{"Page Up", down(kVkPrior, 0, kEnhanced), false, {224, 73}},
        KeyCase{"Left", down(kVkLeft, 0, kEnhanced), false, {224, 75}},
        KeyCase{"End", down(kVkEnd, 0, kEnhanced), false, {224, 79}},
        KeyCase{"Down", down(kVkDown, 0, kEnhanced), false, {224, 80}},
        KeyCase{"Page Down", down(kVkNext, 0, kEnhanced), false, {224, 81}},
        KeyCase{"Insert", down(kVkInsert, 0, kEnhanced), false, {224, 82}},
        KeyCase{"Delete", down(kVkDelete, 0, kEnhanced), false, {224, 83}},
        KeyCase{"Home with Num Lock on", down(kVkHome, 0, kEnhanced | kNumLock), false, {224, 71}},
        KeyCase{"Home released", up(kVkHome, 0, kEnhanced), false, {}},
        KeyCase{"Shift+Home", down(kVkHome, 0, kEnhanced | kShift), false, {224, 71}},
        KeyCase{"Ctrl+Home", down(kVkHome, 0, kEnhanced | kLeftCtrl), false, {224, 119}},
        KeyCase{"right Ctrl+End", down(kVkEnd, 0, kEnhanced | kRightCtrl), false, {224, 117}},
        KeyCase{"Ctrl+Page Up", down(kVkPrior, 0, kEnhanced | kLeftCtrl), false, {224, 134}},
        KeyCase{"Ctrl+Page Down", down(kVkNext, 0, kEnhanced | kLeftCtrl), false, {224, 118}},
        KeyCase{"Ctrl+Up", down(kVkUp, 0, kEnhanced | kLeftCtrl), false, {224, 141}},
        KeyCase{"Alt+Home", down(kVkHome, 0, kEnhanced | kLeftAlt), false, {0, 151}},
        KeyCase{"Ctrl+Alt+Home: Alt counts",
                down(kVkHome, 0, kEnhanced | kLeftCtrl | kRightAlt),
                false,
                {0, 151}}));

// Without the enhanced mark the second codes stay the same but the lead is 0: Home is {0, 71}.
// Unlike on the grey block, Alt or Shift with Home gives nothing here. With Num Lock on the event
// carries a character, and '7' comes out as a single code.
INSTANTIATE_TEST_SUITE_P(
    KeypadWithNumLockOff, KeyEventCodes,
    ::testing::Values(KeyCase{"Home", down(kVkHome, 0), false, {0, 71}},
                      KeyCase{"Page Down", down(kVkNext, 0), false, {0, 81}},
                      KeyCase{"Ctrl+End", down(kVkEnd, 0, kLeftCtrl), false, {0, 117}},
                      KeyCase{"Alt+Home", down(kVkHome, 0, kLeftAlt), false, {}},
                      KeyCase{"Shift+Home", down(kVkHome, 0, kShift), false, {}},
                      KeyCase{"digit with Num Lock on", down(0x67, '7', kNumLock), false, {'7'}}));

// A console that never marks a key as enhanced: its cursor keys are the grey ones.
INSTANTIATE_TEST_SUITE_P(
    CursorKeysGrey, KeyEventCodes,
    ::testing::Values(KeyCase{"Home", down(kVkHome, 0), true, {224, 71}},
                      KeyCase{"End", down(kVkEnd, 0), true, {224, 79}},
                      KeyCase{"Page Down", down(kVkNext, 0), true, {224, 81}},
                      KeyCase{"Ctrl+Home", down(kVkHome, 0, kLeftCtrl), true, {224, 119}},
                      KeyCase{"Alt+Home", down(kVkHome, 0, kLeftAlt), true, {0, 151}},
                      KeyCase{"F1 stays a function key", down(kVkF1, 0), true, {0, 59}},
                      KeyCase{"Home released", up(kVkHome, 0), true, {}}));

// F1 to F10 have lead 0 and run upwards from 59, so F10 is 59 + 9 = 68. Each modifier has a run of
// its own: Shift+F1 is 84, Ctrl+F10 is 103 and Alt+F5 is 108. F11 and F12 lie outside these runs
// and have lead 224, with or without a modifier.
INSTANTIATE_TEST_SUITE_P(
    FunctionKeys, KeyEventCodes,
    ::testing::Values(KeyCase{"F1", down(kVkF1, 0), false, {0, 59}},
                      KeyCase{"F10", down(kVkF10, 0), false, {0, 68}},
                      KeyCase{"Shift+F1", down(kVkF1, 0, kShift), false, {0, 84}},
                      KeyCase{"Ctrl+F10", down(kVkF10, 0, kRightCtrl), false, {0, 103}},
                      KeyCase{"Alt+F5", down(kVkF5, 0, kLeftAlt), false, {0, 108}},
                      KeyCase{"F11", down(kVkF11, 0), false, {224, 133}},
                      KeyCase{"F12", down(kVkF12, 0), false, {224, 134}},
                      KeyCase{"Ctrl+F12", down(kVkF12, 0, kLeftCtrl), false, {224, 138}},
                      KeyCase{"Alt+F11", down(kVkF11, 0, kLeftAlt), false, {224, 139}}));

}  // namespace
