// The folder is held open without letting anyone delete or rename it, and the names in it
// are reached through its own path as the system names the open folder, links and
// junctions resolved: so that path leads to it for as long as the run holds it, whatever
// becomes of a link on the way that led there.
#include "files/folder-win32.h"

#include <fcntl.h>
#include <io.h>

#include <cstring>
#include <string>

#include "files/replace_file.h"
#include "interruption/interruption.h"

namespace {

// The full path of `name` in `folder`, in kPathBytes + 1 bytes; false when it is
// longer than the system takes.
bool path_in(const Folder& folder, const char* name, char* path) {
  int length = snprintf(path, kPathBytes + 1, "%s%s", folder.path, name);
  return length >= 0 && length <= kPathBytes && path_length(path) <= kLongestPath;
}

// No access asked, every sharing allowed: this never stands in anyone's way. A reparse
// point (a link) is opened itself, a folder as well.
HANDLE open_to_look_at(const char* path) {
  return CreateFileA(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT,
                     nullptr);
}

// A reparse point that stands for another name (a symbolic link, a junction) is a link; one
// that keeps the file's own data elsewhere (a cloud file's placeholder, deduplication) is
// the file itself. A tag that can't be read counts as a link: it is never taken for a file.
bool is_link(HANDLE handle, DWORD attributes) {
  if (!(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return false;
  FILE_ATTRIBUTE_TAG_INFO tag{};
  return !GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag) ||
         IsReparseTagNameSurrogate(tag.ReparseTag);
}

// What is at a path itself, a link not followed.
struct Look {
  BY_HANDLE_FILE_INFORMATION info;
  FileStamp stamp;
};

bool look_at(const char* path, Look* look) {
  HANDLE handle = open_to_look_at(path);
  if (handle == INVALID_HANDLE_VALUE) return false;
  bool known = GetFileInformationByHandle(handle, &look->info) != 0;
  if (known) look->stamp = stamp_of(handle, look->info);
  CloseHandle(handle);
  return known;
}

bool is_ordinary(DWORD attributes, const FileStamp& stamp) {
  return !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) && !stamp.is_link;
}

// The path as the system names it has the \\?\ prefix, and \\?\UNC\ for a share.
bool without_prefix(const char* named, char* path) {
  const char kShare[] = "\\\\?\\UNC\\";
  const char kLocal[] = "\\\\?\\";
  int length = -1;
  if (strncmp(named, kShare, sizeof kShare - 1) == 0) {
    length = snprintf(path, kPathBytes + 1, "\\\\%s", named + sizeof kShare - 1);
  } else if (strncmp(named, kLocal, sizeof kLocal - 1) == 0) {
    length = snprintf(path, kPathBytes + 1, "%s", named + sizeof kLocal - 1);
  }
  return length > 0 && length <= kPathBytes && path_length(path) <= kPathLength;
}

// The folder's own path, with a separator at its end: as the system names the open
// folder, or where it can't, as it was typed.
bool take_folder_path(HANDLE handle, const char* typed, Folder* folder) {
  if (!final_path_of(handle, folder->path)) strcpy(folder->path, typed);
  size_t length = strlen(folder->path);
  if (length > 0 && folder->path[length - 1] == '\\') return true;
  if (length >= kPathBytes || path_length(folder->path) >= kPathLength) return false;
  strcpy(folder->path + length, "\\");
  return true;
}

// A model's access control list, in a security descriptor. Static, not on the heap: a file
// is replaced when memory is short.
char model_descriptor[65536];

// Reads the access control list of the file at `path` into model_descriptor: its length,
// or 0 when it can't be read.
DWORD read_access_control(const char* path) {
  DWORD needed = 0;
  GetFileSecurityA(path, DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
  if (needed == 0 || needed > sizeof model_descriptor) return 0;
  DWORD length = needed;
  if (!GetFileSecurityA(path, DACL_SECURITY_INFORMATION, model_descriptor, length, &needed)) {
    return 0;
  }
  return length;
}

// Gives `file` the list of `descriptor` as its own: protected, so that no entry its folder
// passes on joins it, now or when the folder's list changes, and with every entry the model
// took from its own folder made the file's own.
bool give_access_control(HANDLE file, PSECURITY_DESCRIPTOR descriptor) {
  BOOL present = FALSE;
  BOOL defaulted = FALSE;
  PACL list = nullptr;
  if (!GetSecurityDescriptorDacl(descriptor, &present, &list, &defaulted)) return false;
  for (DWORD i = 0; present && list && i < list->AceCount; i++) {
    void* entry = nullptr;
    if (GetAce(list, i, &entry)) static_cast<ACE_HEADER*>(entry)->AceFlags &= ~INHERITED_ACE;
  }
  return SetSecurityDescriptorControl(descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED) &&
         SetKernelObjectSecurity(file, DACL_SECURITY_INFORMATION, descriptor);
}

// A protected list that lets in the runner alone, made once, in static memory; null when
// the runner's account can't be known.
PSECURITY_DESCRIPTOR runner_alone() {
  static char user[512];
  static char list_memory[1024];
  static SECURITY_DESCRIPTOR descriptor;
  static bool made = false;
  if (made) return &descriptor;
  HANDLE token = nullptr;
  DWORD length = 0;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return nullptr;
  bool known = GetTokenInformation(token, TokenUser, user, sizeof user, &length) != 0;
  CloseHandle(token);
  if (!known) return nullptr;
  PSID runner = reinterpret_cast<TOKEN_USER*>(user)->User.Sid;
  PACL list = reinterpret_cast<PACL>(list_memory);
  made = InitializeAcl(list, sizeof list_memory, ACL_REVISION) &&
         AddAccessAllowedAce(list, ACL_REVISION, FILE_ALL_ACCESS, runner) &&
         InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
         SetSecurityDescriptorDacl(&descriptor, TRUE, list, FALSE) &&
         SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED);
  return made ? &descriptor : nullptr;
}

// The new file takes the model's list (read into model_descriptor, `length` bytes), or
// where the files of `shared` do not all have that one, stays the runner's alone.
bool take_access_control(HANDLE file, DWORD length, const SharedProtection* shared) {
  const bool one_list = !shared || shared->files == 0 ||
                        (shared->one_access_control && shared->access_control.size() == length &&
                         memcmp(shared->access_control.data(), model_descriptor, length) == 0);
  if (one_list) return give_access_control(file, model_descriptor);
  PSECURITY_DESCRIPTOR alone = runner_alone();
  return alone && SetKernelObjectSecurity(file, DACL_SECURITY_INFORMATION, alone);
}

// The name beside the new file `from` under which ReplaceFile puts the replaced file aside:
// its own name, with .old for .tmp. Left to itself ReplaceFile would choose a name of its
// own, and leave that file behind when it fails.
bool aside_name(const char* from, char* aside) {
  size_t length = strlen(from);
  if (length < 4 || length > kPathBytes) return false;
  memcpy(aside, from, length - 4);
  strcpy(aside + length - 4, ".old");
  return true;
}

// The attributes that mark a file for its users (hidden, system, archive, not indexed).
// ReplaceFile keeps them too, where the system's own does; Wine's does not.
bool take_attributes(DWORD attributes, HANDLE file) {
  const DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                      FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  FILE_BASIC_INFO info{};
  info.FileAttributes = (attributes & kKept) ? attributes & kKept : FILE_ATTRIBUTE_NORMAL;
  return SetFileInformationByHandle(file, FileBasicInfo, &info, sizeof info) != 0;
}

// ReplaceFile keeps the replaced file's access control list, attributes and other streams;
// a plain renaming would give the new file the folder's defaults.
bool replace_ordinary_file(const char* from, const char* to) {
  char aside[kPathBytes + 1];
  if (!aside_name(from, aside)) return false;
  DeleteFileA(aside);  // only a run killed at this point leaves one
  if (ReplaceFileA(to, from, aside, 0, nullptr, nullptr)) {
    DeleteFileA(aside);
    return true;
  }
  if (GetLastError() != ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) return false;
  // The replaced file went aside and the new one did not take its place: it takes it
  // now, or the old one comes back, so that the name leads to a whole text.
  if (MoveFileExA(from, to, 0)) {
    DeleteFileA(aside);
    return true;
  }
  MoveFileExA(aside, to, 0);
  return false;
}

}  // namespace

FILE* stream_of(HANDLE handle, int flags, const char* mode) {
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags);
  if (fd < 0) {
    CloseHandle(handle);
    return nullptr;
  }
  FILE* file = _fdopen(fd, mode);
  if (!file) _close(fd);
  return file;
}

FileStamp stamp_of(HANDLE handle, const BY_HANDLE_FILE_INFORMATION& info) {
  FileStamp stamp;
  stamp.identity = identity_of(info);
  stamp.size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  stamp.written =
      static_cast<int64_t>((static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
                           info.ftLastWriteTime.dwLowDateTime);
  stamp.is_link = is_link(handle, info.dwFileAttributes);
  return stamp;
}

bool final_path_of(HANDLE handle, char* path) {
  char named[kPathBytes + sizeof "\\\\?\\UNC\\"];
  DWORD length = GetFinalPathNameByHandleA(handle, named, sizeof named,
                                           FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  // Too small a buffer gives the size it would need.
  return length > 0 && length < sizeof named && without_prefix(named, path);
}

bool open_folder_of(const char* path, Folder* folder, char* name) {
  *folder = Folder{};
  char full[kPathBytes + 1];
  char* leaf = nullptr;
  DWORD length = GetFullPathNameA(path, sizeof full, full, &leaf);
  if (length == 0 || length >= sizeof full || !leaf || !*leaf) return false;
  strcpy(name, leaf);
  *leaf = '\0';
  // Read and write sharing only: while the run holds it, the folder is neither deleted
  // nor renamed.
  HANDLE handle = CreateFileA(full, FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  folder->handle = reinterpret_cast<intptr_t>(handle);
  if (take_folder_path(handle, full, folder)) return true;
  close_folder(folder);
  return false;
}

void close_folder(Folder* folder) {
  if (folder->handle != -1) CloseHandle(reinterpret_cast<HANDLE>(folder->handle));
  *folder = Folder{};
}

bool stamp_in(const Folder& folder, const char* name, FileStamp* stamp) {
  char path[kPathBytes + 1];
  Look look;
  if (!path_in(folder, name, path) || !look_at(path, &look)) return false;
  *stamp = look.stamp;
  return true;
}

void delete_in(const Folder& folder, const char* name) {
  char path[kPathBytes + 1];
  if (path_in(folder, name, path)) DeleteFileA(path);
}

bool may_write_in(const Folder& folder, const char* name) {
  char path[kPathBytes + 1];
  Look look;
  if (!path_in(folder, name, path) || !look_at(path, &look) || look.stamp.is_link) return true;
  return !(look.info.dwFileAttributes & FILE_ATTRIBUTE_READONLY);
}

Linked link_in(const Folder& from_folder, const char* from, const Folder& to_folder,
               const char* to) {
  char from_path[kPathBytes + 1], to_path[kPathBytes + 1];
  if (!path_in(from_folder, from, from_path) || !path_in(to_folder, to, to_path)) {
    return Linked::kNoLinks;
  }
  if (CreateHardLinkA(to_path, from_path, nullptr)) return Linked::kLinked;
  DWORD error = GetLastError();
  bool exists = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS;
  return exists ? Linked::kExists : Linked::kNoLinks;
}

FILE* open_stamped_in(const Folder& folder, const char* name, const FileStamp& stamp) {
  char path[kPathBytes + 1];
  if (!path_in(folder, name, path)) return nullptr;
  HANDLE handle = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return nullptr;
  BY_HANDLE_FILE_INFORMATION info;
  bool known = GetFileInformationByHandle(handle, &info) != 0;
  FileStamp now = known ? stamp_of(handle, info) : FileStamp{};
  if (!known || !is_ordinary(info.dwFileAttributes, now) || !same_stamp(now, stamp)) {
    CloseHandle(handle);
    return nullptr;
  }
  return stream_of(handle, _O_RDONLY | _O_BINARY, "rb");
}

FILE* create_new_in(const Folder& folder, const char* name, bool* name_taken) {
  *name_taken = false;
  char path[kPathBytes + 1];
  if (!path_in(folder, name, path)) return nullptr;
  // Held, so that no interruption comes between the file's making and its registration.
  // Delete sharing lets the interruption's handler delete the file while it is open.
  InterruptionsHeld held;
  // The runner's alone, not what the folder passes on: whoever that lets in could open it
  // now and read the text through that handle once it is written.
  SECURITY_ATTRIBUTES only_runner{sizeof(SECURITY_ATTRIBUTES), runner_alone(), FALSE};
  if (!only_runner.lpSecurityDescriptor) return nullptr;
  HANDLE handle = CreateFileA(path, GENERIC_WRITE | WRITE_DAC, FILE_SHARE_READ | FILE_SHARE_DELETE,
                              &only_runner, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    *name_taken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
    return nullptr;
  }
  FILE* file = stream_of(handle, _O_WRONLY | _O_BINARY, "wb");
  if (!file) {
    DeleteFileA(path);
    return nullptr;
  }
  delete_on_interruption(kNoFolder, path);
  return file;
}

bool add_protection_of(const Folder& folder, const char* name, const FileStamp* stamp,
                       SharedProtection* shared) {
  char path[kPathLength + 1];
  Look look;
  if (!path_in(folder, name, path) || !look_at(path, &look)) return false;
  if (!is_ordinary(look.info.dwFileAttributes, look.stamp)) return false;
  if (stamp && !same_file(look.stamp.identity, stamp->identity)) return false;
  DWORD length = read_access_control(path);
  if (length == 0) return false;
  std::string list(model_descriptor, length);
  if (shared->files == 0) {
    shared->access_control = list;
  } else {
    shared->one_access_control = shared->one_access_control && shared->access_control == list;
  }
  shared->files++;
  return true;
}

// Without a model the new file stays the runner's alone, as it was made: a list that the
// folder passes on would let in whom the runner did not choose.
bool protect_like(FILE* file, const Folder& folder, const char* model, const FileStamp* stamp,
                  const Departure& departure) {
  if (!model) return true;
  char model_path[kPathBytes + 1];
  Look look;
  if (!path_in(folder, model, model_path) || !look_at(model_path, &look)) return false;
  DWORD attributes = look.info.dwFileAttributes;
  if (!is_ordinary(attributes, look.stamp)) return false;
  if (stamp && !same_file(look.stamp.identity, stamp->identity)) return false;
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  DWORD length = read_access_control(model_path);
  // The read-only attribute is never taken: the new file's owner may always write it.
  return length > 0 && take_access_control(handle, length, departure.shared) &&
         take_attributes(attributes, handle);
}

bool close_on_disk(FILE* file) {
  bool done = fflush(file) == 0 && !ferror(file);
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  done = done && FlushFileBuffers(handle) != 0;
  return fclose(file) == 0 && done;
}

Placed put_in_place(const Replacement& target, const char* from) {
  const Folder& folder = *target.folder;
  const Expected& expected = target.expected;
  char from_path[kPathBytes + 1], to_path[kPathBytes + 1];
  if (!path_in(folder, from, from_path) || !path_in(folder, target.name, to_path)) {
    return Placed::kFailed;
  }
  InterruptionsHeld held;
  if (expected.what == Expected::kStamped && !still_the_same(folder, target.name, expected.stamp)) {
    return Placed::kChanged;
  }
  FileStamp now;
  bool there = stamp_in(folder, target.name, &now);
  if (expected.what == Expected::kNothing && there) return Placed::kChanged;
  if (there && (GetFileAttributesA(to_path) & FILE_ATTRIBUTE_DIRECTORY)) return Placed::kFailed;
  bool placed = there && !now.is_link && takes_own_protection(target)
                    ? replace_ordinary_file(from_path, to_path)
                    : MoveFileExA(from_path, to_path,
                                  (there ? MOVEFILE_REPLACE_EXISTING : 0) | MOVEFILE_WRITE_THROUGH);
  // Something came to the name of a new file in the meantime.
  if (!placed && !there && GetLastError() == ERROR_ALREADY_EXISTS) return Placed::kChanged;
  if (!placed) return Placed::kFailed;
  delete_on_interruption(kNoFolder, nullptr);
  return Placed::kPlaced;
}

void drop_new_file(const Folder& folder, const char* name) {
  char path[kPathBytes + 1];
  InterruptionsHeld held;
  if (path_in(folder, name, path)) DeleteFileA(path);
  delete_on_interruption(kNoFolder, nullptr);
}
