#include "files/extended_attributes.h"

// Without the calls this build knows, no attribute is copied, and none is known of.
bool copy_extended_attributes(int, int, bool* has_acl) {
  *has_acl = false;
  return true;
}
