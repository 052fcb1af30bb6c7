// Console key events into the codes _getch gives, and the keys that give none.
#include "console/key_event_codes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace control_key;

// Virtual keys as the console reports them.

constexpr int vk_return = 0x0D;
constexpr int vk_shift = 0x10;
constexpr int vk_control = 0x11;
constexpr int vk_capital = 0x14;
constexpr int vk_escape = 0x1B;
constexpr int vk_prior = 0x21;
constexpr int vk_next = 0x22;
constexpr int vk_end = 0x23;
constexpr int vk_home = 0x24;
constexpr int vk_left = 0x25;
constexpr int vk_up = 0x26;
constexpr int vk_down = 0x28;
constexpr int vk_insert = 0x2D;
constexpr int vk_delete = 0x2E;
constexpr int vk_a = 0x41;
constexpr int vk_c = 0x43;
constexpr int vk_f1 = 0x70;
constexpr int vk_f5 = 0x74;
constexpr int vk_f10 = 0x79;
constexpr int vk_f11 = 0x7A;
constexpr int vk_f12 = 0x7B;

struct KeyCase {
  const char* name;
  KeyEvent event;
  bool cursor_keys_grey;
  std::vector<int> codes;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.name;
}

KeyEvent down(int virtual_key, int character, unsigned control_keys = 0) {
  return KeyEvent{true, virtual_key, character, control_keys};
}

KeyEvent up(int virtual_key, int character, unsigned control_keys = 0) {
  return KeyEvent{false, virtual_key, character, control_keys};
}

class KeyEventCodes : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyEventCodes, GivesWhatGetchGives) {
  const KeyCase& c = GetParam();
  KeyCodes codes = key_event_codes(c.event, c.cursor_keys_grey);
  ASSERT_EQ(codes.count, static_cast<int>(c.codes.size()));
  for (int i = 0; i < codes.count; i++) EXPECT_EQ(codes.codes[i], c.codes[i]) << "code " << i;
}

INSTANTIATE_TEST_SUITE_P(
    CharacterKeys, KeyEventCodes,
    ::testing::Values(
        KeyCase{"letter", down(vk_a, 'a'), false, {'a'}},
        KeyCase{"letter released", up(vk_a, 'a'), false, {}},
        KeyCase{"Enter", down(vk_return, 13), false, {13}},
        KeyCase{"Esc", down(vk_escape, 27), false, {27}},
        KeyCase{"Esc without its character", down(vk_escape, 0), false, {27}},
        KeyCase{"Esc released", up(vk_escape, 0), false, {}},
        KeyCase{"Ctrl+C", down(vk_c, 3, left_ctrl), false, {3}},
        KeyCase{"Alt+letter keeps its character", down(vk_a, 'a', left_alt), false, {'a'}},
        KeyCase{"byte above 127", down(vk_a, 0xE9), false, {0xE9}},
        KeyCase{"Shift alone", down(vk_shift, 0, shift), false, {}},
        KeyCase{"Ctrl alone", down(vk_control, 0, left_ctrl), false, {}},
        KeyCase{"Caps Lock", down(vk_capital, 0), false, {}}));

INSTANTIATE_TEST_SUITE_P(
    GreyCursorBlock, KeyEventCodes,
    ::testing::Values(
        KeyCase{"Home", down(vk_home, 0, enhanced), false, {224, 71}},
        KeyCase{"Up", down(vk_up, 0, enhanced), false, {224, 72}},
        KeyCase{"Page Up", down(vk_prior, 0, enhanced), false, {224, 73}},
        KeyCase{"Left", down(vk_left, 0, enhanced), false, {224, 75}},
        KeyCase{"End", down(vk_end, 0, enhanced), false, {224, 79}},
        KeyCase{"Down", down(vk_down, 0, enhanced), false, {224, 80}},
        KeyCase{"Page Down", down(vk_next, 0, enhanced), false, {224, 81}},
        KeyCase{"Insert", down(vk_insert, 0, enhanced), false, {224, 82}},
        KeyCase{"Delete", down(vk_delete, 0, enhanced), false, {224, 83}},
        KeyCase{"Home with Num Lock on", down(vk_home, 0, enhanced | num_lock), false, {224, 71}},
        KeyCase{"Home released", up(vk_home, 0, enhanced), false, {}},
        KeyCase{"Shift+Home", down(vk_home, 0, enhanced | shift), false, {224, 71}},
        KeyCase{"Ctrl+Home", down(vk_home, 0, enhanced | left_ctrl), false, {224, 119}},
        KeyCase{"right Ctrl+End", down(vk_end, 0, enhanced | right_ctrl), false, {224, 117}},
        KeyCase{"Ctrl+Page Up", down(vk_prior, 0, enhanced | left_ctrl), false, {224, 134}},
        KeyCase{"Ctrl+Page Down", down(vk_next, 0, enhanced | left_ctrl), false, {224, 118}},
        KeyCase{"Ctrl+Up", down(vk_up, 0, enhanced | left_ctrl), false, {224, 141}},
        KeyCase{"Alt+Home", down(vk_home, 0, enhanced | left_alt), false, {0, 151}},
        KeyCase{"Ctrl+Alt+Home: Alt counts",
                down(vk_home, 0, enhanced | left_ctrl | right_alt),
                false,
                {0, 151}}));

INSTANTIATE_TEST_SUITE_P(
    KeypadWithNumLockOff, KeyEventCodes,
    ::testing::Values(KeyCase{"Home", down(vk_home, 0), false, {0, 71}},
                      KeyCase{"Page Down", down(vk_next, 0), false, {0, 81}},
                      KeyCase{"Ctrl+End", down(vk_end, 0, left_ctrl), false, {0, 117}},
                      KeyCase{"Alt+Home", down(vk_home, 0, left_alt), false, {}},
                      KeyCase{"Shift+Home", down(vk_home, 0, shift), false, {}},
                      KeyCase{"digit with Num Lock on", down(0x67, '7', num_lock), false, {'7'}}));

// A console that never marks a key as enhanced: its cursor keys are the grey ones.
INSTANTIATE_TEST_SUITE_P(
    CursorKeysGrey, KeyEventCodes,
    ::testing::Values(KeyCase{"Home", down(vk_home, 0), true, {224, 71}},
                      KeyCase{"End", down(vk_end, 0), true, {224, 79}},
                      KeyCase{"Page Down", down(vk_next, 0), true, {224, 81}},
                      KeyCase{"Ctrl+Home", down(vk_home, 0, left_ctrl), true, {224, 119}},
                      KeyCase{"Alt+Home", down(vk_home, 0, left_alt), true, {0, 151}},
                      KeyCase{"F1 stays a function key", down(vk_f1, 0), true, {0, 59}},
                      KeyCase{"Home released", up(vk_home, 0), true, {}}));

INSTANTIATE_TEST_SUITE_P(
    FunctionKeys, KeyEventCodes,
    ::testing::Values(KeyCase{"F1", down(vk_f1, 0), false, {0, 59}},
                      KeyCase{"F10", down(vk_f10, 0), false, {0, 68}},
                      KeyCase{"Shift+F1", down(vk_f1, 0, shift), false, {0, 84}},
                      KeyCase{"Ctrl+F10", down(vk_f10, 0, right_ctrl), false, {0, 103}},
                      KeyCase{"Alt+F5", down(vk_f5, 0, left_alt), false, {0, 108}},
                      KeyCase{"F11", down(vk_f11, 0), false, {224, 133}},
                      KeyCase{"F12", down(vk_f12, 0), false, {224, 134}},
                      KeyCase{"Ctrl+F12", down(vk_f12, 0, left_ctrl), false, {224, 138}},
                      KeyCase{"Alt+F11", down(vk_f11, 0, left_alt), false, {224, 139}}));

}  // namespace
