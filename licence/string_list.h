// String lists: arrays of strings (char**) whose count the caller holds, and the sort
// engine that orders them. The licence's entries and module keys are such lists
// (licence/licence_file.h); they point into the one buffer that holds the licence text.
#pragma once

#include <cstddef>

// Sorts the first `count` slots in place: `order` 1 ascending, anything else descending;
// `nocase` non-zero folds A-Z to a-z (only those) before comparing bytes as unsigned.
// Stable: strings that compare equal (with `nocase`, strings that differ only in letter
// case) keep their order, so sorting a sorted list changes nothing. No slot may be NULL.
// Uses 32 bytes a slot of temporary memory from sort_list_memory (two blocks of 16, the
// second with 4 KiB more), and a second thread for long lists where there are two
// processors;
// with only the first, a little more from the heap; without either, compares whole
// strings, to the same order, only slower.
void sort_list(char*** list, int count, int order, int nocase);

// The values of `order` and `nocase` that the program sorts with: ascending, letter case
// ignored.
inline constexpr int kAscending = 1;
inline constexpr int kIgnoringCase = 1;

// Sorts like sort_list a list whose strings hold lines, each ended by a line feed: every
// line feed compares as a TAB, so the strings sort as their lines each followed by a TAB.
void sort_line_list(char*** list, int count, int order, int nocase);

// The index of the first of the first `count` strings of a line list that sort_line_list,
// with the same `order` and `nocase`, would put before the string ahead of it; 0 when
// they are in order already (strings that compare equal are in order either way). Reads
// the strings only: nothing is sorted, copied or allocated.
int first_unsorted_line(char** list, int count, int order, int nocase);

// Where the sorts take their temporary memory: malloc, or what a test puts here (NULL
// from it takes them to comparing whole strings). The memory is given back with free.
extern void* (*sort_list_memory)(size_t bytes);
