#include <errno.h>
#include <sys/types.h>
#include <sys/xattr.h>

#include <cstring>

#include "files/extended_attributes.h"

namespace {

constexpr char kAccessList[] = "system.posix_acl_access";
constexpr char kDefaultList[] = "system.posix_acl_default";

// The system's limits for one attribute's value and for the list of names. Static, not on
// the heap: a file is replaced even when memory has run out.
char names[65536];
char value[65536];

// Other file systems keep their access control lists in the system's own names too.
bool is_access_control(const char* name) {
  return strncmp(name, "system.", 7) == 0;
}

bool is_posix_list(const char* name) {
  return strcmp(name, kAccessList) == 0 || strcmp(name, kDefaultList) == 0;
}

// A file system without access control lists, or a file without one.
bool has_no_list(int error) {
  return error == ENODATA || error == ENOTSUP || error == EOPNOTSUPP;
}

// The list as the kernel stores it: a 4-byte version, then entries of a 2-byte tag, a
// 2-byte permission and a 4-byte id, each little-endian.
constexpr size_t kHeaderBytes = 4;
constexpr size_t kEntryBytes = 8;
constexpr unsigned kOwningGroupTag = 0x04;

unsigned little_endian_16(const char* bytes) {
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  return b[0] | (b[1] << 8);
}

}  // namespace

ssize_t read_access_control(int file, char* acl) {
  ssize_t length = fgetxattr(file, kAccessList, acl, kAccessControlBytes);
  if (length < 0) return has_no_list(errno) ? 0 : -1;
  return length;
}

bool set_access_control(int file, const char* acl, size_t length) {
  if (length > 0) return fsetxattr(file, kAccessList, acl, length, 0) == 0;
  return fremovexattr(file, kAccessList) == 0 || has_no_list(errno);
}

mode_t owning_group_bits(const char* acl, size_t length) {
  for (size_t at = kHeaderBytes; at + kEntryBytes <= length; at += kEntryBytes) {
    if (little_endian_16(acl + at) == kOwningGroupTag) {
      return static_cast<mode_t>((little_endian_16(acl + at + 2) & 07) << 3);
    }
  }
  return 0;
}

bool copy_other_attributes(int from, int to) {
  ssize_t length = flistxattr(from, names, sizeof names);
  // A file system without extended attributes has none to keep.
  if (length < 0) return true;
  bool copied = true;
  for (const char* name = names; name < names + length; name += strlen(name) + 1) {
    if (is_posix_list(name)) continue;
    ssize_t size = fgetxattr(from, name, value, sizeof value);
    bool set = size >= 0 && fsetxattr(to, name, value, static_cast<size_t>(size), 0) == 0;
    if (is_access_control(name) && !set) copied = false;
  }
  return copied;
}
