#include "files/walker-posix.h"

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "files/folder-posix.h"
#include "files/links-posix.h"

namespace {

// As the system's own limit, past which a path is taken to loop.
constexpr int kMostLinks = 40;

// A part of a path: one character longer than the system takes, so that a part that is
// too long is cut to one that is still too long, and fails as the whole would.
constexpr size_t kPartSize = NAME_MAX + 2;

// What each link followed needs: its text, and the path of the folder it was met in.
// Kept off the stack, as the walk reaches as deep as the links it follows.
struct LinkRoom {
  char text[PATH_MAX];
  char where[PATH_MAX];
};

struct Walk {
  WalkEnd* end;
  LinkRoom* rooms;  // kMostLinks of them
  int links_left = kMostLinks;
  bool stopped = false;

  // The room of the next link to be followed: each link followed counts down links_left,
  // so no two links that are followed share one.
  LinkRoom& next_room() {
    int followed = kMostLinks - links_left;
    return rooms[followed < 0 ? 0 : followed >= kMostLinks ? kMostLinks - 1 : followed];
  }
};

// A missing part, a part that is no folder or a folder that can't be searched: the path
// leads nowhere, as the existence test of the path sees it.
Walked failure_of(int error) {
  bool missing = error == ENOENT || error == ENOTDIR || error == EACCES || error == ENAMETOOLONG;
  return missing ? Walked::kMissing : Walked::kFailed;
}

// Copies the next part of `*rest` into `part` (kPartSize characters) and moves past it;
// false at the end of the path.
bool next_part(const char** rest, char* part) {
  const char* start = *rest + strspn(*rest, "/");
  size_t length = strcspn(start, "/");
  if (length == 0) return false;
  size_t kept = length < kPartSize - 1 ? length : kPartSize - 1;
  memcpy(part, start, kept);
  part[kept] = '\0';
  *rest = start + length;
  return true;
}

bool is_dot_or_dots(const char* part) {
  return strcmp(part, ".") == 0 || strcmp(part, "..") == 0;
}

// The walk stopped at `part` of the folder in hand: the path so far and that part. The
// innermost stop counts; each walk it stopped in then adds what followed the part there.
void note_stop(Walk* walk, const char* part) {
  if (walk->stopped) return;
  walk->stopped = true;
  snprintf(walk->end->stopped, sizeof walk->end->stopped, "%s/%s", walk->end->where, part);
}

void note_rest(Walk* walk, const char* rest) {
  size_t used = strlen(walk->end->stopped);
  snprintf(walk->end->stopped + used, sizeof walk->end->stopped - used, "%s", rest);
}

// A link that can't be followed all the way is where the walk stopped, not a part
// beyond it.
void forget_stop(Walk* walk, const char* where) {
  walk->stopped = false;
  walk->end->stopped[0] = '\0';
  strcpy(walk->end->where, where);
}

void add_to_where(Walk* walk, const char* part) {
  char* where = walk->end->where;
  if (strcmp(part, "..") == 0) {
    char* slash = strrchr(where, '/');
    if (slash) *slash = '\0';
    return;
  }
  size_t used = strlen(where);
  snprintf(where + used, PATH_MAX - used, "/%s", part);
}

int open_root() {
  return open("/", kFolderFlags);
}

// Reads the link `name` in `folder`: its text (PATH_MAX characters) and owner. False when
// no link is there. A link's text never changes, so the same link before and after the
// reading is the one whose text was read.
bool read_link(int folder, const char* name, char* text, uid_t* owner) {
  struct stat before, after;
  if (fstatat(folder, name, &before, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(before.st_mode)) {
    return false;
  }
  ssize_t length = readlinkat(folder, name, text, PATH_MAX - 1);
  if (length <= 0 || fstatat(folder, name, &after, AT_SYMLINK_NOFOLLOW) != 0 ||
      !same_file(identity_of(before), identity_of(after))) {
    return false;
  }
  text[length] = '\0';
  *owner = before.st_uid;
  return true;
}

uid_t owner_of(int fd) {
  struct stat status;
  return fstat(fd, &status) == 0 ? status.st_uid : static_cast<uid_t>(-1);
}

// Where a link's text starts: the root for an absolute one, else the link's own folder.
int start_of(const char* text, int folder, Walk* walk) {
  if (text[0] != '/') return fcntl(folder, F_DUPFD_CLOEXEC, 0);
  walk->end->where[0] = '\0';
  return open_root();
}

Walked walk_folders(int* folder, const char* path, Walk* walk);

// The folder that the link `name` in `folder` leads to, into `*entered`.
Walked follow_to_folder(int folder, const char* name, Walk* walk, int* entered) {
  LinkRoom& room = walk->next_room();
  char* text = room.text;
  uid_t owner;
  if (!read_link(folder, name, text, &owner)) return Walked::kMissing;
  if (--walk->links_left < 0) return Walked::kFailed;
  char* where = room.where;
  strcpy(where, walk->end->where);
  int start = start_of(text, folder, walk);
  if (start < 0) return Walked::kFailed;
  Walked result = walk_folders(&start, text, walk);
  if (result == Walked::kFound && !may_follow_link(owner, owner_of(start))) {
    result = Walked::kForeignLink;
  }
  if (result != Walked::kFound) {
    close(start);
    forget_stop(walk, where);
    return result;
  }
  *entered = start;
  return Walked::kFound;
}

// Steps from `*folder` into its folder `part`; `*folder` becomes that folder's descriptor.
Walked enter(int* folder, const char* part, Walk* walk) {
  if (strcmp(part, ".") == 0) return Walked::kFound;
  int next = openat(*folder, part, kFolderFlags);
  if (next >= 0) {
    add_to_where(walk, part);
  } else {
    if (errno != ENOTDIR && errno != ELOOP) return failure_of(errno);
    Walked followed = follow_to_folder(*folder, part, walk, &next);
    if (followed != Walked::kFound) return followed;
  }
  close(*folder);
  *folder = next;
  return Walked::kFound;
}

// Steps through every part of `path` as a folder.
Walked walk_folders(int* folder, const char* path, Walk* walk) {
  char part[kPartSize];
  for (const char* rest = path; next_part(&rest, part);) {
    Walked result = enter(folder, part, walk);
    if (result != Walked::kFound) {
      note_stop(walk, part);
      note_rest(walk, rest);
      return result;
    }
  }
  return Walked::kFound;
}

Walked walk_to_last(int* folder, const char* path, Walk* walk);

// What the link `part` in `*folder` leads to; `*folder` becomes the folder that holds it.
Walked follow_to_last(int* folder, const char* part, Walk* walk) {
  LinkRoom& room = walk->next_room();
  char* text = room.text;
  uid_t owner;
  if (!read_link(*folder, part, text, &owner)) return Walked::kFailed;
  if (--walk->links_left < 0) return Walked::kFailed;
  char* where = room.where;
  strcpy(where, walk->end->where);
  int start = start_of(text, *folder, walk);
  if (start < 0) return Walked::kFailed;
  Walked result = walk_to_last(&start, text, walk);
  // The link is there, what it leads to is not.
  if (result == Walked::kNothing || result == Walked::kMissing) result = Walked::kDangling;
  if (result == Walked::kFound && !may_follow_link(owner, walk->end->found.st_uid)) {
    result = Walked::kForeignLink;
  }
  if (result != Walked::kFound) {
    close(start);
    forget_stop(walk, where);
    return result;
  }
  close(*folder);
  *folder = start;
  return Walked::kFound;
}

// Looks at the last part of a path in `*folder`, following a link there.
Walked reach_last(int* folder, const char* part, Walk* walk) {
  struct stat seen;
  if (fstatat(*folder, part, &seen, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno != ENOENT) return failure_of(errno);
    strcpy(walk->end->name, part);
    return Walked::kNothing;
  }
  if (S_ISLNK(seen.st_mode)) return follow_to_last(folder, part, walk);
  strcpy(walk->end->name, part);
  walk->end->found = seen;
  return Walked::kFound;
}

// Walks `path` from `*folder`, which becomes the folder that holds its last part.
Walked walk_to_last(int* folder, const char* path, Walk* walk) {
  char part[kPartSize];
  const char* rest = path;
  walk->end->names_a_folder = false;
  if (!next_part(&rest, part)) strcpy(part, ".");  // the root, or the folder itself
  for (char next[kPartSize];; strcpy(part, next)) {
    const char* after_part = rest;
    if (!next_part(&rest, next)) {
      rest = after_part;
      break;
    }
    Walked result = enter(folder, part, walk);
    if (result != Walked::kFound) {
      note_stop(walk, part);
      note_rest(walk, after_part);
      return result;
    }
  }
  size_t length = strlen(path);
  walk->end->names_a_folder = length == 0 || path[length - 1] == '/' || is_dot_or_dots(part);
  Walked result =
      walk->end->names_a_folder ? enter(folder, part, walk) : reach_last(folder, part, walk);
  if (result == Walked::kFound && walk->end->names_a_folder) {
    strcpy(walk->end->name, ".");
    if (fstat(*folder, &walk->end->found) != 0) result = Walked::kFailed;
  }
  if (result != Walked::kFound && result != Walked::kNothing) {
    note_stop(walk, part);
    note_rest(walk, rest);
  }
  return result;
}

Walked walk_from(int folder, const char* path, WalkEnd* end) {
  if (folder < 0) return Walked::kFailed;
  static LinkRoom rooms[kMostLinks];
  Walk walk{end, rooms};
  Walked result = walk_to_last(&folder, path, &walk);
  if (result == Walked::kFound || result == Walked::kNothing) {
    end->folder = folder;
  } else {
    close(folder);
  }
  return result;
}

}  // namespace

Walked walk_path(const char* path, WalkEnd* end) {
  end->where[0] = '\0';
  return walk_from(open_root(), path, end);
}

Walked walk_in(int folder, const char* where, const char* name, WalkEnd* end) {
  snprintf(end->where, sizeof end->where, "%s", where);
  return walk_from(fcntl(folder, F_DUPFD_CLOEXEC, 0), name, end);
}
