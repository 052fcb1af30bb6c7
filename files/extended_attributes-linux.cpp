#include <sys/types.h>
#include <sys/xattr.h>

#include <cstring>

#include "files/extended_attributes.h"

namespace {

// The system's limits for one attribute's value and for the list of names. Static, not on
// the heap: a file is replaced even when memory has run out.
char names[65536];
char value[65536];

// The access control lists live in the system's own names (system.posix_acl_access, or
// another file system's).
bool is_access_control(const char* name) {
  return strncmp(name, "system.", 7) == 0;
}

}  // namespace

bool copy_extended_attributes(int from, int to, bool* has_acl) {
  *has_acl = false;
  ssize_t length = flistxattr(from, names, sizeof names);
  // A file system without extended attributes has none to keep.
  if (length < 0) return true;
  bool copied = true;
  for (const char* name = names; name < names + length; name += strlen(name) + 1) {
    bool vital = is_access_control(name);
    *has_acl = *has_acl || vital;
    ssize_t size = fgetxattr(from, name, value, sizeof value);
    bool set = size >= 0 && fsetxattr(to, name, value, static_cast<size_t>(size), 0) == 0;
    if (vital && !set) copied = false;
  }
  return copied;
}
