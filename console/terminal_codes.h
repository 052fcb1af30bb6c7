// The byte sequences of VT-style terminals that the POSIX backend speaks: the SGR that
// shows a console attribute, the keys' escape sequences decoded into console key codes,
// and the cursor position report. Pure functions, free of any terminal.
#pragma once

#include <cstddef>
#include <string>

#include "console/key_codes.h"

// The SGR sequence that shows the console attribute `attr` (low 8 bits): its BGR bits
// become the ANSI colour numbers, intensity the bright colours. 0x07, the console's
// normal text, is the terminal's own default colours.
std::string sgr_for_attr(int attr);

// One key as the console reports it, and the bytes it took. No codes (`count` 0) for a
// sequence that is no key: it is skipped.
struct DecodedKey {
  size_t length;  // bytes taken from the input
  KeyCodes key;
};

// Decodes the key at the start of `bytes` (`count` at least 1). Returns false while the
// bytes are the start of an escape sequence that more bytes could finish; with `at_end`
// (no more bytes come soon) they never are, so a lone Esc is the Esc key.
bool decode_key(const char* bytes, size_t count, bool at_end, DecodedKey* key);

// A cursor position report (ESC [ row ; col R) found among input bytes.
struct CursorReport {
  size_t start;   // where it begins in the bytes
  size_t length;  // its length in bytes
  int row;        // 1-based
  int col;        // 1-based
};

// Looks for a complete cursor position report in `bytes`; true when one was found.
bool find_cursor_report(const char* bytes, size_t count, CursorReport* report);
