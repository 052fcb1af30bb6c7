// Bounded copies of byte strings into the fixed path and title fields.
#pragma once

// Copies at most `max` bytes of `src` into `dst` and terminates it. `max` of 0 or less
// copies nothing. A NULL `dst` or `src` writes nothing. Returns `dst`.
char* copystr(char* dst, const char* src, int max);

// Appends at most `max` bytes of `src` to the end of `dst` and terminates it. `max`
// bounds the bytes appended, not the result. A NULL `dst` or `src` does nothing.
void catstr(char* dst, const char* src, int max);
