// The file operations of the run, by the platform's own rules.
#pragma once

#include <cstdint>
#include <cstdio>

// True when something (a file or a folder, whatever its permissions) exists at `path`.
bool path_exists(const char* path);

// Deletes the file at `path`; a folder is never deleted. The outcome is for the caller
// to test with path_exists.
void delete_file(const char* path);

// Switches standard output between the platform's text mode and raw bytes, so that
// licence text reaches it exactly as a file receives it. Flushes it first.
void set_stdout_raw(bool raw);

// Makes standard input give its bytes unchanged, as a file's are read, unless it is a
// console: there typed input keeps the platform's own end of input (Ctrl+Z on Windows).
void set_stdin_raw_unless_console();

// True when `path` is, or links to, an ordinary file: not a folder, device or pipe.
bool is_regular_file(const char* path);

// Which file a name leads to, as the system tells it: device and inode, or volume
// serial and file index. Two names are the same file when their identities are equal.
struct FileIdentity {
  uint64_t volume = 0;
  uint64_t index = 0;
  uint32_t links = 0;  // how many names the file has
};

// Fills `identity` for what is at `path` (a symbolic link itself, not its target);
// false when nothing is there.
bool file_identity(const char* path, FileIdentity* identity);

inline bool same_file(const FileIdentity& a, const FileIdentity& b) {
  return a.volume == b.volume && a.index == b.index;
}

// Gives the file at `from` the second name `to` (which must not exist) without taking
// the first: a hard link, or where the file system has none a copy of its bytes and
// permission bits. False when neither could be made; nothing is left at `to` then.
bool add_backup_name(const char* from, const char* to);

// Creates a new file at `path`, failing when anything is there (a link included), with
// the permission bits of the file at `like` (and its owner and group where the process
// may set them) or the platform's default when there is none. Returns it open for
// binary writing, or null; `name_taken` tells whether the name was in use.
FILE* create_new_file(const char* path, const char* like, bool* name_taken);

// Flushes `file` to the disk itself and closes it. False when any of this failed.
bool close_on_disk(FILE* file);

// Renames the file `from` over `to`, replacing in one step whatever is at `to`, and
// makes the renaming last on the disk. False when the renaming failed.
bool replace_with(const char* from, const char* to);

// Has the file at `path` deleted if the process is interrupted or told to end before
// `path` is cleared with a null; one path at a time.
void delete_when_interrupted(const char* path);

// Opens the file at `path` for appending (created when missing), never through a
// symbolic link. Null when it can't be.
FILE* open_for_append(const char* path);
