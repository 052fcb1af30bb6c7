// The console's key codes, as the Windows runtime's _getch gives them: the one list of
// them for the help pager, both platform backends and their tests. A key that types a
// character gives that character's code; the keys of the grey cursor block, the function
// keys and the keypad's keys with Num Lock off give two codes, a lead and then a code of
// their own.
#pragma once

namespace keys {

// Keys that give one code.
inline constexpr int kCtrlC = 3;
inline constexpr int kBackspace = 8;
inline constexpr int kEnter = 13;
inline constexpr int kEscape = 27;
inline constexpr int kSpace = 32;

// The leads of two-code keys: the grey cursor block (and F11, F12); the function keys,
// the keypad with Num Lock off and Alt with a grey key.
inline constexpr int kGreyLead = 224;
inline constexpr int kFunctionLead = 0;

// What a key read gives when no keyboard can be read.
inline constexpr int kNoKeyboard = -1;

}  // namespace keys

// A two-code key: its lead, and its second code alone and with each modifier held (Alt
// taking precedence over Ctrl, and Ctrl over Shift).
struct TwoCodeKey {
  int lead;
  int plain;
  int with_shift;
  int with_ctrl;
  int with_alt;
};

namespace keys {

inline constexpr TwoCodeKey kHome{kGreyLead, 71, 71, 119, 151};
inline constexpr TwoCodeKey kUp{kGreyLead, 72, 72, 141, 152};
inline constexpr TwoCodeKey kPageUp{kGreyLead, 73, 73, 134, 153};
inline constexpr TwoCodeKey kLeft{kGreyLead, 75, 75, 115, 155};
inline constexpr TwoCodeKey kRight{kGreyLead, 77, 77, 116, 157};
inline constexpr TwoCodeKey kEnd{kGreyLead, 79, 79, 117, 159};
inline constexpr TwoCodeKey kDown{kGreyLead, 80, 80, 145, 160};
inline constexpr TwoCodeKey kPageDown{kGreyLead, 81, 81, 118, 161};
inline constexpr TwoCodeKey kInsert{kGreyLead, 82, 82, 146, 162};
inline constexpr TwoCodeKey kDelete{kGreyLead, 83, 83, 147, 163};
inline constexpr TwoCodeKey kF1{kFunctionLead, 59, 84, 94, 104};
inline constexpr TwoCodeKey kF2{kFunctionLead, 60, 85, 95, 105};
inline constexpr TwoCodeKey kF3{kFunctionLead, 61, 86, 96, 106};
inline constexpr TwoCodeKey kF4{kFunctionLead, 62, 87, 97, 107};
inline constexpr TwoCodeKey kF5{kFunctionLead, 63, 88, 98, 108};
inline constexpr TwoCodeKey kF6{kFunctionLead, 64, 89, 99, 109};
inline constexpr TwoCodeKey kF7{kFunctionLead, 65, 90, 100, 110};
inline constexpr TwoCodeKey kF8{kFunctionLead, 66, 91, 101, 111};
inline constexpr TwoCodeKey kF9{kFunctionLead, 67, 92, 102, 112};
inline constexpr TwoCodeKey kF10{kFunctionLead, 68, 93, 103, 113};
inline constexpr TwoCodeKey kF11{kGreyLead, 133, 135, 137, 139};
inline constexpr TwoCodeKey kF12{kGreyLead, 134, 136, 138, 140};

}  // namespace keys

// The codes that one key gives, in order: `count` 0 (no key), 1 or 2.
struct KeyCodes {
  int count;
  int codes[2];
};
