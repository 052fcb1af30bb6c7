// Path routines of the run: full paths, extensions and the platform's path rules.
#pragma once

// The characters a path holds, its terminator apart: the Windows limit of 260, counted
// as path_length counts them.
constexpr int kPathLength = 260;

// The longest path that the run makes: Windows' file functions take 260 characters with
// the terminator.
constexpr int kLongestPath = kPathLength - 1;

// The bytes a path field holds, its terminator apart: a path of kPathLength characters in
// the program's code page, where one character of UTF-16 takes at most three bytes.
constexpr int kPathBytes = 3 * kPathLength;

// The length of `path` as the platform counts it against kPathLength: the UTF-16 units
// that Windows' own calls take it in, the bytes elsewhere. A path no longer than
// kPathLength always fits a path field.
int path_length(const char* path);

// Fills `field` (kPathBytes + 1 bytes) with the absolute form of `name` against the
// current directory, as the platform resolves it when it opens the file (symbolic links
// included where it follows them), and returns it. The field stays empty for a null or empty name,
// or when the absolute path would be longer than kLongestPath.
char* full_path(const char* name, char* field);

// Returns `path` without the extension of its file name, in a static buffer that the
// next call overwrites; returns `path` itself when it is null, empty or has no
// extension. A dot in a folder name is not an extension.
const char* strip_ext(const char* path);

// The 1-based position of the last `c` in `text` (its terminator counts, so NUL gives
// the length plus one); 0 when `c` does not occur or `text` is null.
int lastpos(const char* text, char c);

// True when `c` separates folders in a path on this platform.
bool is_path_separator(char c);

// The file's own name in `path`: what follows its last separator.
const char* file_name_of(const char* path);

// True when two full paths are the same name by the platform's rules (letter case is
// ignored on Windows).
bool same_path(const char* a, const char* b);

// True when two full paths lead to the same file: by the system's identity of the files
// where both exist, by same_path where not.
bool same_file_or_path(const char* a, const char* b);

// True when an argument starting with '/' may be an absolute path rather than a switch.
bool slash_may_start_path();
