// A terminal hands over the bytes that were typed, in the locale's encoding: standard
// input is read as it is.
#include "console/typed_text.h"

bool reads_typed_text(FILE*) {
  return false;
}

size_t read_typed_text(FILE*, char*, size_t) {
  return 0;
}

bool typed_text_failed() {
  return false;
}
