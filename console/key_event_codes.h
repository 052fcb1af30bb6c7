// The key codes of one Windows console key event, as the runtime's _getch gives them: a
// character key its character, a key of the grey cursor block 224 and then its code, a
// function key or a keypad key with Num Lock off 0 and then its code. A pure function in
// the console's own numbers, free of any console, so every build can test it.
#pragma once

// Bits of a key event's control-key state, as the console reports them.
namespace control_key {
constexpr unsigned right_alt = 0x0001;
constexpr unsigned left_alt = 0x0002;
constexpr unsigned right_ctrl = 0x0004;
constexpr unsigned left_ctrl = 0x0008;
constexpr unsigned shift = 0x0010;
constexpr unsigned num_lock = 0x0020;
constexpr unsigned enhanced = 0x0100;  // a key of the grey block, not the keypad
}  // namespace control_key

// One key event of the console input.
struct KeyEvent {
  bool key_down;
  int virtual_key;        // the console's virtual-key code
  int character;          // the byte the key types in the input code page; 0 for none
  unsigned control_keys;  // the console's control-key state: modifiers and the enhanced bit
};

// The codes that one key event gives: `count` 0 (no key: a release, a lone modifier,
// a key with nothing to report), 1 or 2.
struct KeyCodes {
  int count;
  int codes[2];
};

// The codes of `event`. With `cursor_keys_grey` a cursor key counts as one of the grey
// block even without the enhanced bit: for a console that never sets the bit.
KeyCodes key_event_codes(const KeyEvent& event, bool cursor_keys_grey);
