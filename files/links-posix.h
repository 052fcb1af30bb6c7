// Which symbolic links a run follows, where another user may have planted one.
#pragma once

#include <sys/types.h>
#include <unistd.h>

// A link is followed only when its owner is the user running the program, root, or the
// owner of what it leads to: anyone else could point it at a file that only the user
// running the program may read or write.
inline bool may_follow_link(uid_t link_owner, uid_t led_to_owner) {
  return link_owner == geteuid() || link_owner == 0 || link_owner == led_to_owner;
}
