#include "files/extended_attributes.h"

// Without the calls this build knows, no attribute is copied, and none is known of.
ssize_t read_access_control(int, char*) {
  return 0;
}

bool set_access_control(int, const char*, size_t length) {
  return length == 0;
}

mode_t owning_group_bits(const char*, size_t) {
  return 0;
}

bool copy_other_attributes(int, int) {
  return true;
}
