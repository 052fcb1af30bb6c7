// The file operations of the run, by the platform's own rules.
#pragma once

// True when something (a file or a folder, whatever its permissions) exists at `path`.
bool path_exists(const char* path);

// Deletes the file at `path`; a folder is never deleted. The outcome is for the caller
// to test with path_exists.
void delete_file(const char* path);

// Renames `from` to `to`, which must not exist. The outcome is for the caller to test.
void rename_file(const char* from, const char* to);

// Switches standard output between the platform's text mode and raw bytes, so that
// licence text reaches it exactly as a file receives it. Flushes it first.
void set_stdout_raw(bool raw);

// Makes standard input give its bytes unchanged, as a file's are read, unless it is a
// console: there typed input keeps the platform's own end of input (Ctrl+Z on Windows).
void set_stdin_raw_unless_console();

// True when `path` is, or links to, an ordinary file: not a folder, device or pipe.
bool is_regular_file(const char* path);
