// VT byte sequences: colours out, keys and cursor reports in.
#include "console/terminal_codes.h"

#include <span>

#include "console/colours.h"

namespace {

constexpr unsigned char kEscapeByte = 27;
constexpr unsigned char kDeleteByte = 127;

// Console colour bits (1 blue, 2 green, 4 red) as an ANSI colour number (1 red, 4 blue).
int ansi_colour(int bgr) {
  int ansi = 0;
  if (bgr & colour::kBlue) ansi |= 4;
  if (bgr & colour::kGreen) ansi |= 2;
  if (bgr & colour::kRed) ansi |= 1;
  return ansi;
}

// Keys named by the final letter of ESC [ ... or ESC O ...
struct LetterKey {
  unsigned char letter;
  TwoCodeKey key;
};
const LetterKey kLetterKeys[] = {
    {'A', keys::kUp},   {'B', keys::kDown}, {'C', keys::kRight}, {'D', keys::kLeft},
    {'H', keys::kHome}, {'F', keys::kEnd},  {'P', keys::kF1},    {'Q', keys::kF2},
    {'R', keys::kF3},   {'S', keys::kF4},
};

// Keys named by the number of ESC [ number ~ (with the variants of xterm, rxvt and the
// Linux console).
struct NumberKey {
  int number;
  TwoCodeKey key;
};
const NumberKey kTildeKeys[] = {
    {1, keys::kHome},   {2, keys::kInsert},   {3, keys::kDelete}, {4, keys::kEnd},
    {5, keys::kPageUp}, {6, keys::kPageDown}, {7, keys::kHome},   {8, keys::kEnd},
    {11, keys::kF1},    {12, keys::kF2},      {13, keys::kF3},    {14, keys::kF4},
    {15, keys::kF5},    {17, keys::kF6},      {18, keys::kF7},    {19, keys::kF8},
    {20, keys::kF9},    {21, keys::kF10},     {23, keys::kF11},   {24, keys::kF12},
};

// The Linux console's F1 to F5: ESC [ [ A to ESC [ [ E.
const LetterKey kLinuxFunctionKeys[] = {
    {'A', keys::kF1}, {'B', keys::kF2}, {'C', keys::kF3}, {'D', keys::kF4}, {'E', keys::kF5},
};

bool decoded(DecodedKey* key, size_t length, int count, int first, int second) {
  *key = DecodedKey{length, {count, {first, second}}};
  return true;
}

// A terminal tells Ctrl apart, not Shift (ESC [ 6 ; 2 ~ is Page Down).
bool decoded_key(DecodedKey* key, size_t length, const TwoCodeKey& two_code_key, bool ctrl) {
  return decoded(key, length, 2, two_code_key.lead,
                 ctrl ? two_code_key.with_ctrl : two_code_key.plain);
}

bool skipped(DecodedKey* key, size_t length) {
  return decoded(key, length, 0, 0, 0);
}

bool lone_escape(DecodedKey* key) {
  return decoded(key, 1, 1, keys::kEscape, 0);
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
  for (const NumberKey& row : kTildeKeys)
    if (row.number == number) return decoded_key(key, length, row.key, ctrl);
  return skipped(key, length);
}

// ESC [ params final. The second parameter, when given, is xterm's modifier: 1 plus
// 1 for Shift, 2 for Alt, 4 for Ctrl.
bool decode_csi(const unsigned char* bytes, size_t count, bool at_end, DecodedKey* key) {
  if (count > 2 && bytes[2] == '[') {
    if (count < 4) return unfinished(key, at_end);
    return decoded_letter(key, 4, kLinuxFunctionKeys, bytes[3], false);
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
  return decoded_letter(key, i + 1, kLetterKeys, final, ctrl);
}

bool decode_escape(const unsigned char* bytes, size_t count, bool at_end, DecodedKey* key) {
  if (count == 1) return unfinished(key, at_end);
  if (bytes[1] == '[') return decode_csi(bytes, count, at_end, key);
  if (bytes[1] == 'O') {
    if (count < 3) return unfinished(key, at_end);
    return decoded_letter(key, 3, kLetterKeys, bytes[2], false);
  }
  if (bytes[1] == kEscapeByte) return lone_escape(key);
  // Alt with a key: like the console's Alt keys, a code that begins with 0.
  return decoded(key, 2, 2, keys::kFunctionLead, bytes[1]);
}

}  // namespace

std::string sgr_for_attr(int attr) {
  attr &= colour::kAttributeBits;
  if (attr == colour::kNormalText) return "\x1b[0m";
  int foreground = ansi_colour(attr) + ((attr & colour::kIntensity) ? 90 : 30);
  int background = ansi_colour(attr >> colour::kBackgroundShift) +
                   ((attr & colour::kBackgroundIntensity) ? 100 : 40);
  return "\x1b[0;" + std::to_string(foreground) + ";" + std::to_string(background) + "m";
}

bool decode_key(const char* bytes, size_t count, bool at_end, DecodedKey* key) {
  auto input = reinterpret_cast<const unsigned char*>(bytes);
  if (input[0] == kEscapeByte) return decode_escape(input, count, at_end, key);
  // The terminal's Backspace (DEL) is the console's.
  if (input[0] == kDeleteByte) return decoded(key, 1, 1, keys::kBackspace, 0);
  return decoded(key, 1, 1, input[0], 0);
}

bool find_cursor_report(const char* bytes, size_t count, CursorReport* report) {
  for (size_t start = 0; start + 1 < count; start++) {
    if (bytes[start] != kEscapeByte || bytes[start + 1] != '[') continue;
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
