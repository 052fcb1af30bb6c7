// Keeping the file about to be replaced as the backup.
#pragma once

#include "files/input_file.h"
#include "files/replace_file.h"

enum class BackedUp {
  kBackedUp,
  kBackupStays,   // the old backup could not be deleted, or deleting it would delete the input
  kNotBackedUp,   // no backup could be made; the old one is gone
  kTargetChanged  // `target` is no longer the file that was stamped
};

// Deletes the old backup `backup` (a name in the input's folder) and gives `target` (the
// input, or its text file, wherever a link at its name led) that name as a second name,
// so that `target` keeps its own;
// where the file system has no hard links the backup is a copy, written under a
// temporary name and then renamed. The backup is the file `target.expected.stamp`
// describes.
BackedUp back_up(const InputFile& input, const char* backup, const Replacement& target);
