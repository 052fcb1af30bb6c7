// A folder held open, as the POSIX backend holds it: a descriptor that every name in it is
// looked up, created and renamed through.
#pragma once

struct Folder {
  int descriptor = -1;  // the open folder; -1 when none is held
};
