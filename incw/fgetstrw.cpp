// The line reader: one line per call, one fgetc per byte, relying on the stream's buffer.
#include "incw/fgetstrw.h"

#include "incw/owned_strings.h"

namespace {

// A line that runs on this long while being skipped is taken as a reader gone astray.
const int kSkipGuard = 200000;
const char kSourceName[] = "d:\\incw\\fgetstrw";

// Reads and drops the rest of a line, up to and including its line feed or a byte 0xFF,
// or up to the end of the stream. Returns the value that ended the skip.
int skip_rest_of_line(FILE* stream) {
  int skipped = 0;
  for (;;) {
    int value = fgetc(stream);
    if (feof(stream) || value == '\n' || value == 0xFF || value == EOF) return value;
    if (++skipped == kSkipGuard) {
      printf("Fatal loop error in %s:fgetstr()\n", kSourceName);
      fatal_exit(nullptr, 0);
    }
  }
}

}  // namespace

int fgetstr(char* buffer, int max, FILE* stream, int tab_width, int skip_rest) {
  if (buffer == nullptr) return 0;
  buffer[0] = '\0';
  int stored = 0;
  int last = 0;
  while (stored < max) {
    last = fgetc(stream);
    if (last == EOF || last == '\n') break;
    if (last == '\r') continue;
    if (last == '\t' && tab_width > 0) {
      // A fixed run of blanks, not a tab stop; those past the buffer are lost.
      for (int blank = 0; blank < tab_width && stored < max; ++blank) buffer[stored++] = ' ';
    } else {
      buffer[stored++] = static_cast<char>(last);
    }
  }
  if (skip_rest != 0 && last != '\n') last = skip_rest_of_line(stream);
  buffer[stored] = '\0';
  // A last line without its line feed still counts as a line.
  if (stored > 0 && last == EOF) return '\n';
  return last;
}
