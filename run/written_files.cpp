#include "run/written_files.h"

#include "run/messages.h"

ExitStatus reach_written(WrittenKind kind, const Folder* start, const char* path, const char* shown,
                         WrittenFile* file) {
  const char* what = kind == WrittenKind::kText ? "Text" : "List";
  switch (reach_written_file(start, path, file)) {
    case Reached::kReached:
      return kSuccess;
    case Reached::kForeignLink:
      show_error("%s file %s is reached through a link owned by another user\n", what, shown);
      break;
    case Reached::kNotRegular:
      show_error("%s file %s is not a regular file\n", what, shown);
      break;
    case Reached::kNoFolder:
      if (kind == WrittenKind::kText) {
        show_error("Failed to open output file %s\n", shown);
      } else {
        show_error("Failed to write list file %s\n", shown);
      }
      break;
  }
  return kOutputFailed;
}

void let_go_of_outputs(std::vector<HeldOutputs>* held) {
  for (HeldOutputs& outputs : *held) {
    let_go_of(&outputs.text);
    let_go_of(&outputs.list);
  }
  held->clear();
}
