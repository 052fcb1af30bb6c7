// A new file put on the disk while it is being written. The flush that ends a safe replace
// waits for every byte of the text to reach the disk; asked to start on each few MiB as
// soon as they are written, the system has little left to do by then. The flush stays:
// only it tells that the whole text is there.
#pragma once

#include <cstdint>
#include <cstdio>

// Flushes what is written so far beside the writer (write_behind-linux.cpp).
class DiskFlusher;

// What the stream of write_behind knows of its file; the caller keeps it (on its stack, as
// it may be that no memory is left) until close_write_behind.
struct WriteBehind {
  FILE* file = nullptr;            // the file that the stream writes into
  int descriptor = -1;             // the file's descriptor, where the system asks for one
  uint64_t written = 0;            // bytes handed to `file`
  uint64_t started = 0;            // bytes that the system was asked to put on the disk
  uint64_t flush_asked = 0;        // bytes written when a flush was last asked for
  bool asking = true;              // false once the system turned the request down
  bool failed = false;             // the system reported that some of the text did not get there
  DiskFlusher* flusher = nullptr;  // null until the text is long enough to want one
};

// A stream that writes into `file` what it is given and asks the system to put every few
// MiB of it on the disk as they come, or `file` itself where the platform has no such
// request or the stream could not be made. Errors of the writes reach the stream.
FILE* write_behind(FILE* file, WriteBehind* behind);

// Hands everything written to `stream` on to the file and closes `stream` (not the file,
// unless they are one: then it does nothing). False when a write failed, or the system
// reported that some of the text could not be put on the disk.
bool close_write_behind(FILE* stream, WriteBehind* behind);
