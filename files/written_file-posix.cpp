// A written file is reached by the one walk of paths (walker-posix.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "files/folder-posix.h"
#include "files/walker-posix.h"
#include "files/written_file.h"

namespace {

Walked walk_to(const Folder* start, const char* path, WalkEnd* end) {
  if (start) return walk_in(start->descriptor, "", path, end);
  if (path[0] == '/') return walk_path(path, end);
  int here = open(".", kFolderFlags);
  if (here < 0) return Walked::kMissing;
  Walked walked = walk_in(here, "", path, end);
  close(here);
  return walked;
}

Reached reached_as(Walked walked, const WalkEnd& end) {
  switch (walked) {
    case Walked::kFound:
      return S_ISREG(end.found.st_mode) && !end.names_a_folder ? Reached::kReached
                                                               : Reached::kNotRegular;
    case Walked::kNothing:
      // Nothing at the name still counts as reached: the file can be created there.
      return end.names_a_folder ? Reached::kNotRegular : Reached::kReached;
    case Walked::kForeignLink:
      return Reached::kForeignLink;
    case Walked::kDangling:
      return Reached::kNotRegular;
    case Walked::kMissing:
    case Walked::kFailed:
      break;
  }
  return Reached::kNoFolder;
}

}  // namespace

Reached reach_written_file(const Folder* start, const char* path, WrittenFile* file) {
  *file = WrittenFile{};
  static WalkEnd end;  // large: kept off the stack
  Walked walked = walk_to(start, path, &end);
  Reached reached = reached_as(walked, end);
  if (reached == Reached::kReached && strlen(end.name) > kPathLength) reached = Reached::kNoFolder;
  if (walked == Walked::kFound || walked == Walked::kNothing) {
    if (reached != Reached::kReached) {
      close(end.folder);
      return reached;
    }
    file->folder.descriptor = end.folder;
    strcpy(file->name, end.name);
    file->exists = walked == Walked::kFound;
    if (file->exists) file->stamp = stamp_of(end.found);
  }
  return reached;
}

void let_go_of(WrittenFile* file) {
  // Closed before the reset, which would lose the handle.
  close_folder(&file->folder);
  *file = WrittenFile{};
}
