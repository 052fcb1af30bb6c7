// Text in the program's code page shown on a console as the characters it stands for. The
// program's names and messages are UTF-8 (on Windows its manifest makes UTF-8 its code
// page, and a console shows them so only while its own output code page is UTF-8 too).
#pragma once

#include <cstdio>

// When standard output or standard error is a console: has the console take the program's
// output as UTF-8 from now on, and gives it back its own code page on every way out of the
// process (the end of main, exit, and an interruption). Nothing otherwise, nor where a
// terminal takes the bytes as they come (POSIX). Call once, after take_over_interruptions.
void use_utf8_console_output();

// Writes `text` to `stream`, after what the stream already holds. Where the stream is a
// console, the console is handed the characters themselves, so that what the C runtime
// would make of the bytes on the way does not matter; elsewhere the bytes go through the
// stream as they are. A failed write leaves the stream's error flag set.
void write_text(FILE* stream, const char* text);
