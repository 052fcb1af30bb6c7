// A folder held open, as the Windows backend holds it: the handle keeps the folder from
// being deleted or renamed, and the names in it are reached by the path the system gave
// the open folder.
#pragma once

#include <cstdint>

#include "files/paths.h"

struct Folder {
  intptr_t handle = -1;            // the open folder's HANDLE; -1 when none is held
  char path[kPathBytes + 1] = {};  // its path, with a separator at its end; empty: the current one
};
