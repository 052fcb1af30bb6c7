// The file operations of the run, by the platform's own rules.
#pragma once

#include <cstdint>
#include <cstdio>

// Switches standard output between the platform's text mode and raw bytes, so that
// licence text reaches it exactly as a file receives it. Flushes it first.
void set_stdout_raw(bool raw);

// Makes standard input give its bytes unchanged, as a file's are read, unless it is a
// console, whose typed text is not read as bytes.
void set_stdin_raw_unless_console();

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

// The standard streams of the process.
enum class StandardStream { kInput, kOutput, kError };

// Fills `identity` for the ordinary file that the standard stream `which` is redirected
// from or to, however it was named; false when it is none (a pipe, a terminal, a device,
// or closed).
bool standard_stream_identity(StandardStream which, FileIdentity* identity);
