// Console key events into _getch's codes: the character when the key types one, else a
// lookup in the table of two-code keys.
#include "console/key_event_codes.h"

namespace {

using namespace control_key;

constexpr int kVirtualKeyEscape = 0x1B;

// A two-code key by the console's virtual-key code.
struct VirtualKey {
  int virtual_key;
  TwoCodeKey key;
  bool keypad_twin;  // the keypad has the same key, with Num Lock off
};

const VirtualKey kVirtualKeys[] = {
    {0x24, keys::kHome, true},      // VK_HOME
    {0x26, keys::kUp, true},        // VK_UP
    {0x21, keys::kPageUp, true},    // VK_PRIOR
    {0x25, keys::kLeft, true},      // VK_LEFT
    {0x27, keys::kRight, true},     // VK_RIGHT
    {0x23, keys::kEnd, true},       // VK_END
    {0x28, keys::kDown, true},      // VK_DOWN
    {0x22, keys::kPageDown, true},  // VK_NEXT
    {0x2D, keys::kInsert, true},    // VK_INSERT
    {0x2E, keys::kDelete, true},    // VK_DELETE
    {0x70, keys::kF1, false},       // VK_F1
    {0x71, keys::kF2, false},       // VK_F2
    {0x72, keys::kF3, false},       // VK_F3
    {0x73, keys::kF4, false},       // VK_F4
    {0x74, keys::kF5, false},       // VK_F5
    {0x75, keys::kF6, false},       // VK_F6
    {0x76, keys::kF7, false},       // VK_F7
    {0x77, keys::kF8, false},       // VK_F8
    {0x78, keys::kF9, false},       // VK_F9
    {0x79, keys::kF10, false},      // VK_F10
    {0x7A, keys::kF11, false},      // VK_F11
    {0x7B, keys::kF12, false},      // VK_F12
};

const VirtualKey* find_virtual_key(int virtual_key) {
  for (const VirtualKey& row : kVirtualKeys)
    if (row.virtual_key == virtual_key) return &row;
  return nullptr;
}

int second_code(const TwoCodeKey& two_code_key, unsigned control_keys) {
  if (control_keys & (kLeftAlt | kRightAlt)) return two_code_key.with_alt;
  if (control_keys & (kLeftCtrl | kRightCtrl)) return two_code_key.with_ctrl;
  if (control_keys & kShift) return two_code_key.with_shift;
  return two_code_key.plain;
}

constexpr KeyCodes kNoKey = {0, {0, 0}};

}  // namespace

KeyCodes key_event_codes(const KeyEvent& event, bool cursor_keys_grey) {
  if (!event.key_down) return kNoKey;
  if (event.character != 0) return KeyCodes{1, {event.character & 0xFF, 0}};
  // Esc always types its code, also on a console that leaves its character out.
  if (event.virtual_key == kVirtualKeyEscape) return KeyCodes{1, {keys::kEscape, 0}};
  const VirtualKey* row = find_virtual_key(event.virtual_key);
  if (row == nullptr) return kNoKey;
  int lead = row->key.lead;
  if (row->keypad_twin) {
    bool grey = (event.control_keys & kEnhanced) != 0 || cursor_keys_grey;
    bool alt = (event.control_keys & (kLeftAlt | kRightAlt)) != 0;
    // On the keypad, Shift and Alt are for typing digits and character codes.
    if (!grey && (alt || (event.control_keys & kShift))) return kNoKey;
    if (!grey || alt) lead = keys::kFunctionLead;
  }
  return KeyCodes{2, {lead, second_code(row->key, event.control_keys)}};
}
