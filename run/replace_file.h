// Replacing a file so that its name never leads to a partial text.
#pragma once

#include <cstdio>

#include "run/exit_status.h"

// Puts a new text into `file`; false when some of it did not get there.
using WriteText = bool (*)(FILE* file, const void* context);

// Writes a new text for the file at `target` (a full path) into a new temporary file
// beside it, created exclusively with the permissions of what is at `target`, flushes
// it to the disk and renames it over `target`. At every instant `target` holds all of
// its old text or all of the new. Returns kGoOn, or kOutputFailed after printing why; the temporary
// file is gone then and `target` is unchanged. Takes no memory from the heap, so that
// it works when memory has run out.
ExitStatus replace_file(const char* target, WriteText write, const void* context);
