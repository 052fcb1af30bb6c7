// The one POSIX walk of a path: every part opened in the folder before it without
// following a link; a link met on the way is looked at, followed by its text only when
// may_follow_link allows it, and what it leads to checked once it is reached. Naming a
// file (full_path), opening the input and reaching a file the run writes all walk this
// way, so the file named is the file opened, however the path changes meanwhile.
#pragma once

#include <limits.h>
#include <sys/stat.h>

enum class Walked {
  kFound,        // something is at the last part (at a link's target): `found` says what
  kNothing,      // the folders are there, the last part is not
  kMissing,      // a folder on the way is missing, no folder, or can't be searched
  kDangling,     // the last part is a link that leads to nothing
  kForeignLink,  // a link that may not be followed: another user's, not to that user's file
  kFailed,       // anything else: too many links, a name too long
};

struct WalkEnd {
  int folder = -1;              // the folder that holds the last part, open; -1 when none is
  char name[PATH_MAX] = {};     // the last part's name there
  struct stat found = {};       // with kFound
  char where[PATH_MAX] = {};    // the folder's path, links resolved; empty for the root
  bool names_a_folder = false;  // the path ends in a separator, "." or "..": `folder` is it
  // Where a walk that did not reach its end stopped: the path so far, links resolved,
  // with the part that stopped it and the rest of the path as typed.
  char stopped[2 * PATH_MAX] = {};
};

// The walk keeps what each link followed needs off the stack, in one room of its own:
// one walk at a time. A WalkEnd is large; keep it off the stack as well.
//
// Walks the absolute path `path` from the root. The last part is looked at, not opened;
// when it is a link it is followed to what it leads to. On kFound and kNothing `end`
// holds the folder, open (the caller closes it); on anything else it holds none.
Walked walk_path(const char* path, WalkEnd* end);

// As walk_path, for `name` (a name or a relative path) in the open folder `folder`, whose
// path is `where` (may be empty when the caller needs no path).
Walked walk_in(int folder, const char* where, const char* name, WalkEnd* end);
