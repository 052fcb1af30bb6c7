// Owned strings: bounded copies of byte strings, and heap strings that a variable holds
// and that these routines create, grow and free through the variable's address (the
// "target"). Every block comes from the one standard heap (malloc, realloc, free).
//
// The program calls copystr and catstr, for its fixed path fields. newstr, makestr,
// addstr, freestr and fatal_exit are the library's public contract, kept with their
// tests for its other users; the program's licence text lives in string lists instead
// (licence/licence_file.h), where running out of memory is a value, never a fatal stop.
#pragma once

// Copies at most `max` bytes of `src` into `dst` and terminates it. `max` of 0 or less
// copies nothing. A NULL `dst` or `src` writes nothing. Returns `dst`.
char* copystr(char* dst, const char* src, int max);

// Appends at most `max` bytes of `src` to the end of `dst` and terminates it. `max`
// bounds the bytes appended, not the result. A NULL `dst` or `src` does nothing.
void catstr(char* dst, const char* src, int max);

// Stores a heap copy of `src` in the target, which must hold NULL (a fatal stop
// otherwise). Returns the copy, or NULL for a NULL `src` or a failed allocation.
char* newstr(char** target, const char* src);

// Stores a buffer of `len` + 2 bytes (`len` 0 taken as 1) that reads as an empty string
// in the target, which must hold NULL (a fatal stop otherwise). Returns it, or NULL.
char* makestr(char** target, unsigned len, int fill);

// Appends `src` (at most `limit` bytes when `limit` > 0) to the target's string,
// creating it when the target holds NULL. Returns the target's string, or NULL when
// `src` is NULL or an allocation failed; the target is then left as it was.
char* addstr(char** target, const char* src, int limit);

// Frees the target's string, if any, and sets the target to NULL. Always returns 0.
int freestr(char** target);

// Writes `message` (when neither NULL nor empty) to standard output unchanged, then
// ends the process through exit(`code`), so buffered output is flushed first.
[[noreturn]] void fatal_exit(const char* message, int code);
