// The library's line reader: one text line from a stream into a fixed buffer of the
// caller's.
//
// Its contract suits a caller that wants lines of bounded length: a line longer than the
// buffer comes in pieces (4098 characters each for a buffer of that size) or is cut off,
// and carriage returns are dropped wherever they stand. The program does not read
// licence text with it: a licence line must arrive whole and unchanged, and a lone
// carriage return ends a line there. That is run/line_reader.h, which reads in large
// blocks. fgetstr stays as the library's public contract, with its tests and fuzz target.
#pragma once

#include <cstdio>

// Reads up to a line feed or the end of `stream`, storing at most `max` bytes in
// `buffer` (which holds `max` + 1) and terminating them. Carriage returns are dropped;
// with `tab_width` > 0 a TAB becomes that many blanks (those that do not fit are lost).
// With `skip_rest` non-zero the rest of an overlong line is read and discarded (a runaway
// line of 200,000 skipped characters is a fatal stop); otherwise it stays in the stream.
// Returns 10 at a line end or at the end of a non-empty last line, -1 at the end with
// nothing stored, the last byte read when the buffer filled up, 255 when a skip stopped
// at a byte 0xFF, and 0 for a NULL `buffer` or a `max` of 0 or less without skipping.
int fgetstr(char* buffer, int max, FILE* stream, int tab_width, int skip_rest);
