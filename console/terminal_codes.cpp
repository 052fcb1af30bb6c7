// VT byte sequences: colours out, keys and cursor reports in.
#include "console/terminal_codes.h"

#include <span>

namespace {

constexpr unsigned char escape = 27;
constexpr int normal_attr = 0x07;

// Console colour bits (1 blue, 2 green, 4 red) as an ANSI colour number (1 red, 4 blue).
int ansi_colour(int bgr) {
  return ((bgr & 1) << 2) | (bgr & 2) | ((bgr & 4) >> 2);
}

// A key's codes as the console reports them: the prefix (224 for the grey keys, 0 for
// function keys), then the code, which differs while Ctrl is held.
struct KeyCodes {
  int prefix;
  int code;
  int ctrl_code;
};

constexpr KeyCodes home{224, 71, 119}, up{224, 72, 141}, page_up{224, 73, 134}, left{224, 75, 115},
    right{224, 77, 116}, end{224, 79, 117}, down{224, 80, 145}, page_down{224, 81, 118},
    insert{224, 82, 146}, del{224, 83, 147};
constexpr KeyCodes f1{0, 59, 94}, f2{0, 60, 95}, f3{0, 61, 96}, f4{0, 62, 97}, f5{0, 63, 98},
    f6{0, 64, 99}, f7{0, 65, 100}, f8{0, 66, 101}, f9{0, 67, 102}, f10{0, 68, 103},
    f11{224, 133, 137}, f12{224, 134, 138};

// Keys named by the final letter of ESC [ ... or ESC O ...
struct LetterKey {
  unsigned char letter;
  KeyCodes key;
};
const LetterKey letter_keys[] = {
    {'A', up},  {'B', down}, {'C', right}, {'D', left}, {'H', home},
    {'F', end}, {'P', f1},   {'Q', f2},    {'R', f3},   {'S', f4},
};

// Keys named by the number of ESC [ number ~ (with the variants of xterm, rxvt and the
// Linux console).
struct NumberKey {
  int number;
  KeyCodes key;
};
const NumberKey tilde_keys[] = {
    {1, home}, {2, insert}, {3, del}, {4, end},  {5, page_up}, {6, page_down}, {7, home},
    {8, end},  {11, f1},    {12, f2}, {13, f3},  {14, f4},     {15, f5},       {17, f6},
    {18, f7},  {19, f8},    {20, f9}, {21, f10}, {23, f11},    {24, f12},
};

// The Linux console's F1 to F5: ESC [ [ A to ESC [ [ E.
const LetterKey linux_function_keys[] = {
    {'A', f1}, {'B', f2}, {'C', f3}, {'D', f4}, {'E', f5},
};

bool decoded(DecodedKey* key, size_t length, int count, int first, int second) {
  *key = DecodedKey{length, count, {first, second}};
  return true;
}

bool decoded_key(DecodedKey* key, size_t length, const KeyCodes& codes, bool ctrl) {
  return decoded(key, length, 2, codes.prefix, ctrl ? codes.ctrl_code : codes.code);
}

bool skipped(DecodedKey* key, size_t length) {
  return decoded(key, length, 0, 0, 0);
}

bool lone_escape(DecodedKey* key) {
  return decoded(key, 1, 1, escape, 0);
}

// Not enough bytes yet: wait for more, unless none are coming.
bool unfinished(DecodedKey* key, bool at_end) {
  return at_end ? lone_escape(key) : false;
}

bool decoded_letter(DecodedKey* key, size_t length, std::span<const LetterKey> rows,
                    unsigned char letter, bool ctrl) {
  for (const LetterKey& row : rows)
    if (row.letter == letter) return decoded_key(key, length, row.key, ctrl);
  return skipped(key, length);
}

bool decoded_number(DecodedKey* key, size_t length, int number, bool ctrl) {
  for (const NumberKey& row : tilde_keys)
    if (row.number == number) return decoded_key(key, length, row.key, ctrl);
  return skipped(key, length);
}

// ESC [ params final. The second parameter, when given, is xterm's modifier: 1 plus
// 1 for Shift, 2 for Alt, 4 for Ctrl.
bool decode_csi(const unsigned char* bytes, size_t count, bool at_end, DecodedKey* key) {
  if (count > 2 && bytes[2] == '[') {
    if (count < 4) return unfinished(key, at_end);
    return decoded_letter(key, 4, linux_function_keys, bytes[3], false);
  }
  int params[2] = {0, 0};
  int param = 0;
  size_t i = 2;
  for (; i < count && bytes[i] >= 0x20 && bytes[i] <= 0x3F; i++) {
    if (bytes[i] == ';' && param < 1) param++;
    if (bytes[i] >= '0' && bytes[i] <= '9' && params[param] < 1000)
      params[param] = params[param] * 10 + (bytes[i] - '0');
  }
  if (i == count) return unfinished(key, at_end);
  unsigned char final = bytes[i];
  // A control byte inside the sequence breaks it off; the byte is a key of its own.
  if (final < 0x40 || final > 0x7E) return skipped(key, i);
  bool ctrl = params[1] > 0 && ((params[1] - 1) & 4) != 0;
  if (final == '~') return decoded_number(key, i + 1, params[0], ctrl);
  // ESC [ row ; col R answers a cursor query; it is no key.
  if (final == 'R') return skipped(key, i + 1);
  return decoded_letter(key, i + 1, letter_keys, final, ctrl);
}

bool decode_escape(const unsigned char* bytes, size_t count, bool at_end, DecodedKey* key) {
  if (count == 1) return unfinished(key, at_end);
  if (bytes[1] == '[') return decode_csi(bytes, count, at_end, key);
  if (bytes[1] == 'O') {
    if (count < 3) return unfinished(key, at_end);
    return decoded_letter(key, 3, letter_keys, bytes[2], false);
  }
  if (bytes[1] == escape) return lone_escape(key);
  // Alt with a key: like the console's Alt keys, a code that begins with 0.
  return decoded(key, 2, 2, 0, bytes[1]);
}

}  // namespace

std::string sgr_for_attr(int attr) {
  attr &= 0xFF;
  if (attr == normal_attr) return "\x1b[0m";
  int foreground = ansi_colour(attr) + ((attr & 0x08) ? 90 : 30);
  int background = ansi_colour(attr >> 4) + ((attr & 0x80) ? 100 : 40);
  return "\x1b[0;" + std::to_string(foreground) + ";" + std::to_string(background) + "m";
}

bool decode_key(const char* bytes, size_t count, bool at_end, DecodedKey* key) {
  auto input = reinterpret_cast<const unsigned char*>(bytes);
  if (input[0] == escape) return decode_escape(input, count, at_end, key);
  // The terminal's Backspace (DEL) is the console's 8.
  if (input[0] == 127) return decoded(key, 1, 1, 8, 0);
  return decoded(key, 1, 1, input[0], 0);
}

bool find_cursor_report(const char* bytes, size_t count, CursorReport* report) {
  for (size_t start = 0; start + 1 < count; start++) {
    if (bytes[start] != escape || bytes[start + 1] != '[') continue;
    int values[2] = {0, 0};
    int value = 0;
    size_t i = start + 2;
    for (; i < count; i++) {
      char c = bytes[i];
      if (c >= '0' && c <= '9' && values[value] < 10000) {
        values[value] = values[value] * 10 + (c - '0');
      } else if (c == ';' && value == 0) {
        value = 1;
      } else if (c == 'R' && value == 1 && values[0] > 0 && values[1] > 0) {
        *report = CursorReport{start, i + 1 - start, values[0], values[1]};
        return true;
      } else {
        break;
      }
    }
  }
  return false;
}
