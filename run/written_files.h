// The files a run writes beside the licence (the text file, the list file), reached as
// the file layer reaches them, with the run's words for what stands in the way.
#pragma once

#include "files/written_file.h"
#include "run/exit_status.h"

enum class WrittenKind { kText, kList };

// Reaches the file at `path` (see reach_written_file) into `file`, named `shown` in
// messages. Returns kGoOn with `file` held, or kOutputFailed after printing why: a link
// owned by another user, something else than an ordinary file, no folder to put it in.
ExitStatus reach_written(WrittenKind kind, const Folder* start, const char* path, const char* shown,
                         WrittenFile* file);
