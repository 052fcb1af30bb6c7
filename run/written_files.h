// The files a run writes beside the licence (the text file, the list file), reached as
// the file layer reaches them, with the run's words for what stands in the way.
#pragma once

#include <vector>

#include "files/written_file.h"
#include "run/exit_status.h"

enum class WrittenKind { kText, kList };

// Reaches the file at `path` (see reach_written_file) into `file`, named `shown` in
// messages. Returns kSuccess with `file` held, or kOutputFailed after printing why: a link
// owned by another user, something else than an ordinary file, no folder to put it in.
ExitStatus reach_written(WrittenKind kind, const Folder* start, const char* path, const char* shown,
                         WrittenFile* file);

// The text file and the list file of one input's run, reached before any input is touched
// and held until they are written: each is written where its name led then, and whatever
// is put at that name meanwhile (a link too) is replaced, never followed.
struct HeldOutputs {
  WrittenFile text;  // with /T
  WrittenFile list;  // the input's own list, when /FILE named none
};

// Lets go of the folders that `held` holds; it is empty afterwards.
void let_go_of_outputs(std::vector<HeldOutputs>* held);
