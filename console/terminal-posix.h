// The terminal behind the POSIX console backend: whether standard output takes escape
// sequences, the keyboard device and its key-at-a-time mode, the bytes typed, and putting
// the terminal back as it was on every way out of the process.
#pragma once

#include <string>

// True when standard output is a terminal that takes escape sequences; decided once.
bool output_is_terminal();

// The keyboard: the controlling terminal, or standard input when that is a terminal.
// Opened on first use; -1 when there is none.
int keyboard_fd();

// Puts the keyboard into key-at-a-time mode (no echo, no line editing, Ctrl+C still
// breaks) unless it is in it. From then on the terminal's own mode comes back at exit and
// when a signal ends or stops the process. False when there is no keyboard.
bool enter_key_mode();

// While one lives, Ctrl+C, Ctrl+Z and Ctrl+\ are plain key bytes, not signals.
class BreakKeysAsBytes {
 public:
  BreakKeysAsBytes();
  ~BreakKeysAsBytes();
  BreakKeysAsBytes(const BreakKeysAsBytes&) = delete;
  BreakKeysAsBytes& operator=(const BreakKeysAsBytes&) = delete;
};

// Bytes read from the keyboard and not yet taken, oldest first.
std::string& typed_bytes();

// Adds to typed_bytes() what arrives within `timeout_ms` (-1: until something does).
// Returns false when the keyboard has gone (closed or failing).
bool read_typed_bytes(int timeout_ms);

// True once the keyboard has gone.
bool keyboard_gone();

// Notes the colours in effect, so that leaving the process with other colours than the
// terminal's own puts those back.
void note_colours(bool terminal_default);
