// The names of one folder that the run holds open. Whatever later becomes of the path that
// led to the folder (a part of it swapped for a link), what the run looks up, links,
// creates and renames there stays in that folder.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "files/filesystem.h"
#include "files/paths.h"

// A folder held open: each platform's own record (folder_handle-posix.h, -win32.h), which
// only that platform's backend looks into. The build names the one it takes.
#include VORNALE_FOLDER_HANDLE

// Opens the folder that holds the file at `path` (as typed: relative to the current folder,
// or full) and puts the file's own name into `name` (kPathBytes + 1 bytes). False
// when the folder can't be opened or the name is no file's name.
bool open_folder_of(const char* path, Folder* folder, char* name);

void close_folder(Folder* folder);

// What a file was when it was looked at. Two stamps differ when the file was replaced by
// another, or grown, shrunk or written since.
struct FileStamp {
  FileIdentity identity;
  uint64_t size = 0;
  int64_t written = 0;  // when it was last written, in the platform's finest unit
  bool is_link = false;
};

inline bool same_stamp(const FileStamp& a, const FileStamp& b) {
  return same_file(a.identity, b.identity) && a.size == b.size && a.written == b.written;
}

// Stamps what is at `name` (a symbolic link itself, not its target); false when nothing is.
bool stamp_in(const Folder& folder, const char* name, FileStamp* stamp);

// True when `name` (a symbolic link itself, not its target) is still the file `stamp`
// describes, unchanged since. The one check that what the run read or looked at is what is
// there now; a file opened already is compared by its own stamp (same_stamp).
inline bool still_the_same(const Folder& folder, const char* name, const FileStamp& stamp) {
  FileStamp now;
  return stamp_in(folder, name, &now) && same_stamp(now, stamp);
}

// Deletes `name`, a file or a link (never a folder). The caller tests what is left.
void delete_in(const Folder& folder, const char* name);

// True when the user running the program may write to the file at `name` by its own marks,
// whoever that user is, root included: the permission bits for that user's class (POSIX),
// or the read-only attribute (Windows). A symbolic link is replaced, not written: true.
bool may_write_in(const Folder& folder, const char* name);

enum class Linked { kLinked, kExists, kNoLinks, kFailed };

// Gives the file at `from` in `from_folder` the second name `to` in `to_folder` without
// taking the first: a hard link (of a symbolic link itself, not of its target). kNoLinks
// when the file system has no hard links, or none between the two folders; kExists when
// something is at `to` already.
Linked link_in(const Folder& from_folder, const char* from, const Folder& to_folder,
               const char* to);

// Opens the ordinary file at `name` for reading, without following a link there, when it
// is still the file `stamp` says. Null otherwise.
FILE* open_stamped_in(const Folder& folder, const char* name, const FileStamp& stamp);

// Creates a new file at `name`, failing when anything is there (a link included), that only
// its owner may open until it is protected. It is deleted if the process is interrupted
// before put_in_place or drop_new_file. Returns it open for binary writing, or null;
// `name_taken` tells whether the name was in use.
FILE* create_new_in(const Folder& folder, const char* name, bool* name_taken);

// What the files a new file is made from all allow it (a list of several licences): an
// owner, a group and an access control list only where all of them have the same, and the
// permission bits all of them give. Filled one file at a time by add_protection_of.
struct SharedProtection {
  int files = 0;                   // how many were added
  uint32_t owner = 0;              // the owner all of them have (POSIX), when one_owner
  uint32_t group = 0;              // the group all of them have (POSIX), when one_group
  bool one_owner = true;           // every file has `owner`
  bool one_group = true;           // every file has `group`
  bool one_access_control = true;  // every file has `access_control`
  // The permission bits all of them give (POSIX), each list's named entries left out.
  uint32_t bits = 0;
  std::string access_control;  // the list all of them have, as the system stores it; empty: none
};

// Adds the protection of the ordinary file `name` to `shared`. False when it can't be read
// or is not the file `stamp` says (when `stamp` is not null). Takes memory from the heap.
bool add_protection_of(const Folder& folder, const char* name, const FileStamp* stamp,
                       SharedProtection* shared);

// How a new file made from a model departs from the model's protection.
struct Departure {
  const SharedProtection* shared = nullptr;  // not null: it takes no more than these allow
  bool owner_writes = false;  // its owner may write it, whatever the model's bits say
};

// Gives the new file `file` the protection of the ordinary file `model` in the same folder
// (its permission bits, owner and group, access control list and extended attributes)
// as far as the process may set them, or a new file's protection when `model` is null (the
// default bits and no access control list; on Windows the runner's alone); narrowed or
// widened as `departure` says. The
// new file keeps no entry of its folder's default access control list (POSIX) nor any
// entry its folder passes on (Windows), and none of it is open to anyone else while this
// goes on. False when the new file would be readable or writable by someone the model does
// not allow, or `model` is not the file `stamp` says (when `stamp` is not null).
bool protect_like(FILE* file, const Folder& folder, const char* model, const FileStamp* stamp,
                  const Departure& departure);

// Flushes `file` to the disk itself and closes it. False when any of this failed.
bool close_on_disk(FILE* file);

// Deletes the new file `name` that did not take its place.
void drop_new_file(const Folder& folder, const char* name);
