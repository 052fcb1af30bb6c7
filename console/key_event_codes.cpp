// Console key events into _getch's codes: the character when the key types one, else a
// lookup in the table of extended keys.
#include "console/key_event_codes.h"

namespace {

using namespace control_key;

constexpr int virtual_key_escape = 0x1B;
constexpr int code_escape = 27;

// An extended key: its first code, and the second code it gives alone and with each
// modifier, Alt taking precedence over Ctrl and Ctrl over Shift.
struct ExtendedKey {
  int virtual_key;
  int lead;
  bool keypad_twin;  // the keypad has the same key, with Num Lock off
  int plain;
  int with_shift;
  int with_ctrl;
  int with_alt;
};

const ExtendedKey extended_keys[] = {
    {0x24, 224, true, 71, 71, 119, 151},     // Home
    {0x26, 224, true, 72, 72, 141, 152},     // Up
    {0x21, 224, true, 73, 73, 134, 153},     // Page Up
    {0x25, 224, true, 75, 75, 115, 155},     // Left
    {0x27, 224, true, 77, 77, 116, 157},     // Right
    {0x23, 224, true, 79, 79, 117, 159},     // End
    {0x28, 224, true, 80, 80, 145, 160},     // Down
    {0x22, 224, true, 81, 81, 118, 161},     // Page Down
    {0x2D, 224, true, 82, 82, 146, 162},     // Insert
    {0x2E, 224, true, 83, 83, 147, 163},     // Delete
    {0x70, 0, false, 59, 84, 94, 104},       // F1
    {0x71, 0, false, 60, 85, 95, 105},       // F2
    {0x72, 0, false, 61, 86, 96, 106},       // F3
    {0x73, 0, false, 62, 87, 97, 107},       // F4
    {0x74, 0, false, 63, 88, 98, 108},       // F5
    {0x75, 0, false, 64, 89, 99, 109},       // F6
    {0x76, 0, false, 65, 90, 100, 110},      // F7
    {0x77, 0, false, 66, 91, 101, 111},      // F8
    {0x78, 0, false, 67, 92, 102, 112},      // F9
    {0x79, 0, false, 68, 93, 103, 113},      // F10
    {0x7A, 224, false, 133, 135, 137, 139},  // F11
    {0x7B, 224, false, 134, 136, 138, 140},  // F12
};

const ExtendedKey* find_extended_key(int virtual_key) {
  for (const ExtendedKey& key : extended_keys)
    if (key.virtual_key == virtual_key) return &key;
  return nullptr;
}

int second_code(const ExtendedKey& key, unsigned control_keys) {
  if (control_keys & (left_alt | right_alt)) return key.with_alt;
  if (control_keys & (left_ctrl | right_ctrl)) return key.with_ctrl;
  if (control_keys & shift) return key.with_shift;
  return key.plain;
}

constexpr KeyCodes no_key = {0, {0, 0}};

}  // namespace

KeyCodes key_event_codes(const KeyEvent& event, bool cursor_keys_grey) {
  if (!event.key_down) return no_key;
  if (event.character != 0) return KeyCodes{1, {event.character & 0xFF, 0}};
  // Esc always types 27, also on a console that leaves its character out.
  if (event.virtual_key == virtual_key_escape) return KeyCodes{1, {code_escape, 0}};
  const ExtendedKey* key = find_extended_key(event.virtual_key);
  if (key == nullptr) return no_key;
  int lead = key->lead;
  if (key->keypad_twin) {
    bool grey = (event.control_keys & enhanced) != 0 || cursor_keys_grey;
    bool alt = (event.control_keys & (left_alt | right_alt)) != 0;
    // On the keypad, Shift and Alt are for typing digits and character codes.
    if (!grey && (alt || (event.control_keys & shift))) return no_key;
    if (!grey || alt) lead = 0;
  }
  return KeyCodes{2, {lead, second_code(*key, event.control_keys)}};
}
