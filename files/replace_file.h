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
//   3 read it; look again: same stamp?    still_the_same           nothing touched
//                                         (folder.h)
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
//     rename over it in one step          (still_the_same)         changed is left alone
//   9 the list file, last, once the       put_new_text again       the licence in place;
//     licence is in place: 5 to 8                                  the old list as it was
//
// Steps 4 to 8 are replace_file, below, and 5 to 8 put_new_text.
//
// A signal at any step deletes the temporary file (interruption/interruption.h); the
// target's name leads to all of its old text or all of the new at every instant.
#pragma once

#include <cstdio>

#include "files/folder.h"

struct InputFile;

// Puts a new text into `file`; false when some of it did not get there.
using WriteText = bool (*)(FILE* file, const void* context);

// The ordinary file whose protection a new file takes, and what it must be.
struct Protection {
  const Folder* folder = nullptr;  // null: a new file's protection
  const char* name = nullptr;
  const FileStamp* stamp = nullptr;  // when not null, the model must be this file
  Departure departure;               // how the new file departs from the model
};

// What must be at a file's name right before a new file takes its place.
struct Expected {
  enum What { kAnything, kNothing, kStamped } what = kAnything;
  FileStamp stamp;  // for kStamped
};

// A file about to be replaced, or made, in a folder that the run holds open.
struct Replacement {
  const Folder* folder = nullptr;
  const char* name = nullptr;   // its name in the folder
  const char* shown = nullptr;  // its name in messages
  Expected expected;            // what must still be at `name` right before the renaming
  Protection model;             // whose protection the new file takes
};

// The backup that a replaced file leaves: the file replaced, under a second name in the
// input's folder.
struct Backup {
  const InputFile* input = nullptr;  // null: no backup is kept
  const char* name = nullptr;        // its name in the input's folder
};

enum class Replaced {
  kReplaced,
  kNotCreated,   // no new file could be made beside the target and given its protection
  kNotWritten,   // the text, or its flush to the disk, failed
  kChanged,      // the target is no longer what it was expected to be
  kBackupStays,  // the old backup could not be deleted, or deleting it would delete the input
  kNotBackedUp,  // no backup could be made; the old one is gone
};

// True when a new file can be made in `folder`, as put_new_text makes its temporary file:
// one is made there and deleted at once. A folder that takes none (one of the system's
// own, such as that of the process's descriptors, one on a read-only disk, one the user
// may not write) is so found before anything is touched.
bool folder_takes_new_file(const Folder& folder);

// Steps 4 to 8 for a file that the run replaces: keeps it as the backup when `backup`
// names one (`target.expected` is then the stamp of the file kept), then puts the new text
// in its place as put_new_text does. A backup that fails leaves the target untouched and
// no new file made. Needs no memory from the heap.
Replaced replace_file(const Replacement& target, const Backup& backup, WriteText write,
                      const void* context);

// Writes the new text into a new temporary file beside the target, created exclusively and
// given the model's protection, flushes it to the disk and renames it over the target,
// when the target is still what it is expected to be. At every instant the target's name
// leads to all of its old text or all of the new. On anything but kReplaced the temporary
// file is gone and the target unchanged. Needs no memory from the heap, so that it works
// when memory has run out: without it, only the early start on the disk is left out.
Replaced put_new_text(const Replacement& target, WriteText write, const void* context);

// True when the new file takes its protection from the very file it replaces: a licence
// rewritten in its own protection.
bool takes_own_protection(const Replacement& target);

enum class Placed { kPlaced, kChanged, kFailed };

// Renames the new file `from` over `target.name` in one step, when what is there is still
// what `target.expected` says (kChanged otherwise), and makes the renaming last on the
// disk. The new file keeps the protection it was given; only where the system keeps a
// replaced file's protection and other streams in the replacing itself (Windows) does a
// file that takes its own protection (takes_own_protection) keep them that way. Takes no
// memory from the heap. On anything but kPlaced, `from` is left for drop_new_file.
Placed put_in_place(const Replacement& target, const char* from);
