// The key codes of one Windows console key event, as the runtime's _getch gives them: a
// character key its character, a key of the grey cursor block 224 and then its code, a
// function key or a keypad key with Num Lock off 0 and then its code. A pure function in
// the console's own numbers, free of any console, so every build can test it.
#pragma once

#include "console/key_codes.h"

// Bits of a key event's control-key state, as the console reports them.
namespace control_key {
inline constexpr unsigned kRightAlt = 0x0001;
inline constexpr unsigned kLeftAlt = 0x0002;
inline constexpr unsigned kRightCtrl = 0x0004;
inline constexpr unsigned kLeftCtrl = 0x0008;
inline constexpr unsigned kShift = 0x0010;
inline constexpr unsigned kNumLock = 0x0020;
inline constexpr unsigned kEnhanced = 0x0100;  // a key of the grey block, not the keypad
}  // namespace control_key

// One key event of the console input.
struct KeyEvent {
  bool key_down;
  int virtual_key;        // the console's virtual-key code
  int character;          // the byte the key types in the input code page; 0 for none
  unsigned control_keys;  // the console's control-key state: modifiers and the enhanced bit
};

// The codes of `event`: none for a release, a lone modifier or a key with nothing to
// report. With `cursor_keys_grey` a cursor key counts as one of the grey
// block even without the enhanced bit: for a console that never sets the bit.
KeyCodes key_event_codes(const KeyEvent& event, bool cursor_keys_grey);
