// Text typed at a console, as the program's own UTF-8. On Windows the C runtime would read
// it through the console's input code page (437 or 850 in most cmd windows), where
// anything outside that page is lost; the console is read as characters instead, so its
// code page is never changed and there is nothing to restore on any way out.
#pragma once

#include <cstddef>
#include <cstdio>

// True when `stream` reads from a console whose typed text read_typed_text reads (a
// Windows console); false for a file, a pipe, and a POSIX terminal, whose bytes come as
// typed.
bool reads_typed_text(FILE* stream);

// Reads what is typed at the console behind `stream` into `buffer`, in UTF-8 whatever
// the alphabet, each line ended by LF: `size` bytes, fewer only at the end of the typed
// text (Ctrl+Z, as on Windows: what comes before it on its line counts, nothing after)
// or when the console can't be read (then typed_text_failed). What a line gives beyond
// `size` comes with the next call.
size_t read_typed_text(FILE* stream, char* buffer, size_t size);

// True once a read of the console failed, or memory for a line ran out.
bool typed_text_failed();
