// A file's extended attributes, its access control list among them (POSIX).
#pragma once

#include <sys/types.h>

#include <cstddef>

// The longest access control list read, as the system stores it (the system's own limit
// for one attribute's value).
constexpr size_t kAccessControlBytes = 65536;

// Reads the access control list of the open file `file` into `acl` (kAccessControlBytes)
// as the system stores it. Its length; 0 when the file has none beyond its permission bits
// or its file system keeps none; -1 when it can't be read.
ssize_t read_access_control(int file, char* acl);

// Gives the open file `file` exactly the access control list `acl` of `length` bytes, or
// with `length` 0 none beyond its permission bits: an entry it took from its folder's
// default list is gone either way. False when that could not be done.
bool set_access_control(int file, const char* acl, size_t length);

// The permissions (in a mode's group bits, 070) that the list `acl` gives the file's owning
// group by its own entry, before the mask.
mode_t owning_group_bits(const char* acl, size_t length);

// Copies the extended attributes of the open file `from` to the open file `to`, all but
// the access control list, leaving out those the process may not set. False when `from`
// has one of the system's own (another file system's access control list) that could not
// be copied: without it the copy would let in whom the list keeps out.
bool copy_other_attributes(int from, int to);
