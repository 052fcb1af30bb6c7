// String lists: an array of owned strings (char**, NULL while the list has no array)
// whose count the caller holds and passes by value. Every string in a list belongs to
// the list; the routines take the array variable's address.
//
// The program keeps all of its licence text in these lists, through run/licence_file.h,
// the one file of the run that calls add_to_list, free_list, sort_list and
// sort_line_list. The qsort comparators are the library's public contract, kept with
// their tests; the program's sorts compare by the same rules without them.
#pragma once

#include <cstddef>

// Appends fresh heap copies of the first `item_count` `items` (append mode), or adds
// `item_count` NULL slots when `items` is NULL (grow mode; needs an existing array).
// With `limit` > 0 at most `limit` old strings are kept, the rest freed, and in append
// mode only the room the limit leaves is filled. A NULL item gives a NULL slot.
// Returns the new count; on a failed allocation the old count, the list unchanged.
// Appending runs in amortised constant time: the array holds the next power of two at or
// above the count, so only arrays that add_to_list made are lists. Pointers into the
// array taken before the call may be invalid after it; the strings stay where they are.
int add_to_list(char*** list, int count, char** items, int item_count, int limit);

// Frees the first `count` strings and the array, and sets the array variable to NULL.
void free_list(char*** list, int count);

// Sorts the first `count` slots in place: `order` 1 ascending, anything else descending;
// `nocase` non-zero folds A-Z to a-z (only those) before comparing bytes as unsigned.
// Stable: strings that compare equal (with `nocase`, strings that differ only in letter
// case) keep their order, so sorting a sorted list changes nothing. No slot may be NULL.
// Uses 32 bytes a slot of temporary memory from sort_list_memory (two blocks of 16, the
// second with 4 KiB more), and a second thread for long lists where there are two
// processors;
// with only the first, a little more from the heap; without either, compares whole
// strings as the comparators below do, to the same order, only slower.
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

// qsort comparators over two list slots (each a char**): exactly -1, 0 or 1.
int cmp_asc(const void* a, const void* b);
int cmp_desc(const void* a, const void* b);
int cmp_asc_nocase(const void* a, const void* b);
int cmp_desc_nocase(const void* a, const void* b);
