// Replacing a file so that its name never leads to a partial text, and only ever replaces
// the file it should. Every file the run writes (the licence, its text file, a list file)
// takes its place this way, in a folder held open.
//
// The safe replace, step by step, as the run takes it for a licence file (a text or list
// file skips the steps that only the input has):
//
//   step                                  function                 what a failure leaves
//   1 walk to the input link by link,     open_input_file          nothing touched
//     hold its folder, stamp it           (input_file.h)
//   2 reach each file written beside it   reach_written_file       nothing touched
//     the same way, before any is touched (written_file.h)
//   3 read it; look again: same stamp?    stamp_in (folder.h)      nothing touched
//   4 delete the old backup, give the     back_up (backup.h)       the input as it was; the
//     file replaced the backup's name                              old backup perhaps gone
//   5 create a temporary file beside it,  create_new_in            the backup; the input as
//     exclusively, only its owner's                                it was
//   6 give it the licence's protection    protect_like             as 5, the temporary file
//                                                                  deleted
//   7 write the text, flush it to disk    WriteText, write_behind, as 6
//     (the system asked to start on each  close_on_disk
//     few MiB as they are written)
//   8 re-check the target's stamp and     put_in_place             as 6; a target that
//     rename over it in one step                                   changed is left alone
//   9 the list file, last, once the       put_new_text again       the licence in place;
//     licence is in place: 5 to 8                                  the old list as it was
//
// Steps 5 to 8 are put_new_text, below.
//
// A signal at any step deletes the temporary file (interruption/interruption.h); the
// target's name leads to all of its old text or all of the new at every instant.
#pragma once

#include <cstdio>

#include "files/folder.h"

// Puts a new text into `file`; false when some of it did not get there.
using WriteText = bool (*)(FILE* file, const void* context);

// The ordinary file whose protection a new file takes, and what it must be.
struct Protection {
  const Folder* folder = nullptr;  // null: a new file's protection
  const char* name = nullptr;
  const FileStamp* stamp = nullptr;  // when not null, the model must be this file
  Departure departure;               // how the new file departs from the model
};

// A file about to be replaced, or made, in a folder that the run holds open.
struct Replacement {
  const Folder& folder;
  const char* name;   // its name in the folder
  const char* shown;  // its name in messages
  Expected expected;  // what must still be at `name` right before the renaming
  Protection model;   // whose protection the new file takes
};

enum class Replaced { kReplaced, kNotCreated, kNotWritten, kChanged };

// True when a new file can be made in `folder`, as put_new_text makes its temporary file:
// one is made there and deleted at once. A folder that takes none (one of the system's
// own, such as that of the process's descriptors, one on a read-only disk, one the user
// may not write) is so found before anything is touched.
bool folder_takes_new_file(const Folder& folder);

// Writes the new text into a new temporary file beside the target, created exclusively and
// given the model's protection, flushes it to the disk and renames it over the target,
// when the target is still what it is expected to be. At every instant the target's name
// leads to all of its old text or all of the new. On anything but kReplaced the temporary
// file is gone and the target unchanged. Needs no memory from the heap, so that it works
// when memory has run out: without it, only the early start on the disk is left out.
Replaced put_new_text(const Replacement& target, WriteText write, const void* context);
