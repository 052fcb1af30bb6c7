// Replacing a file so that its name never leads to a partial text, and only ever replaces
// the file it should.
#pragma once

#include <cstdio>

#include "files/folder.h"

// Puts a new text into `file`; false when some of it did not get there.
using WriteText = bool (*)(FILE* file, const void* context);

// A file about to be replaced, or made, in a folder that the run holds open.
struct Replacement {
  const Folder& folder;
  const char* name;   // its name in the folder
  const char* shown;  // its name in messages
  Expected expected;  // what must still be at `name` right before the renaming
  // The file in the folder whose protection the new one takes, and what it must be; a
  // null `model` gives a new file's protection.
  const char* model = nullptr;
  const FileStamp* model_stamp = nullptr;
};

enum class Replaced { kReplaced, kNotCreated, kNotWritten, kChanged };

// Writes the new text into a new temporary file beside the target, created exclusively and
// given the model's protection, flushes it to the disk and renames it over the target,
// when the target is still what it is expected to be. At every instant the target's name
// leads to all of its old text or all of the new. On anything but kReplaced the temporary
// file is gone and the target unchanged. Takes no memory from the heap, so that it works
// when memory has run out.
Replaced put_new_text(const Replacement& target, WriteText write, const void* context);
