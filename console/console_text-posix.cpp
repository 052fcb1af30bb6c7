// A terminal shows the bytes as they come, in its user's own character set.
#include "console/console_text.h"

void use_utf8_console_output() {}

void write_text(FILE* stream, const char* text) {
  fputs(text, stream);
}
