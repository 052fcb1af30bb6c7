// For death tests of fatal stops, which write their messages to standard output.
#pragma once

#include <unistd.h>

#include <cstdio>

// Death tests see what the dying process writes to stderr, so the dying process sends
// its stdout there as well.
inline void send_stdout_to_stderr() {
  fflush(stdout);
  dup2(fileno(stderr), fileno(stdout));
}
