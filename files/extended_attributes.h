// A file's extended attributes, its access control list among them (POSIX).
#pragma once

// Copies the extended attributes of the open file `from` to the open file `to`, leaving out
// those the process may not set; `has_acl` tells whether `from` has an access control list.
// False when `from` has one (an attribute of the system's own) that could not be copied:
// without it the copy would let in whom the list keeps out.
bool copy_extended_attributes(int from, int to, bool* has_acl);
