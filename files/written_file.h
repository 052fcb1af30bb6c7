// A file that the run writes beside the licence (its text file, a list file): reached
// link by link under the same rule as the input, and held in its folder, so that what is
// written there lands where the name led when it was looked at.
#pragma once

#include "files/folder.h"
#include "files/paths.h"

struct WrittenFile {
  Folder folder;                   // the folder that holds it, held open
  char name[kPathBytes + 1] = {};  // its name there: a link's target's own name
  bool exists = false;             // an ordinary file is there, stamped in `stamp`
  FileStamp stamp;
};

enum class Reached {
  kReached,
  kNoFolder,     // the folder it would be in can't be reached
  kForeignLink,  // a link on the way, or at its name, may not be followed (see input_file.h)
  kNotRegular,   // its name is, or leads to, something else than an ordinary file or
                 // nothing: a folder, a device, a pipe, a link that leads nowhere
};

// Reaches the file at `path`: as typed (relative to the current folder, or full), or with
// `start` a name or relative path in that folder. A symbolic link at the name is followed
// to an ordinary file, which is then the file written, the link left as it is.
Reached reach_written_file(const Folder* start, const char* path, WrittenFile* file);

// Lets go of the folder that `file` holds; `file` is empty afterwards.
void let_go_of(WrittenFile* file);
