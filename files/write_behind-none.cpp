#include "files/write_behind.h"

// Without a way to ask for the text to go to the disk early, the final flush puts it there.
FILE* write_behind(FILE* file, WriteBehind*) {
  return file;
}

bool close_write_behind(FILE*, WriteBehind*) {
  return true;
}
