// What the POSIX backends of the files, the input file and the folder share.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include "files/folder.h"

#ifdef O_PATH
// A folder that is only looked up in needs no permission to be read, only searched.
constexpr int kLookUp = O_PATH;
#else
constexpr int kLookUp = O_RDONLY;
#endif
constexpr int kFolderFlags = kLookUp | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The identity and the stamp of a file whose status the system gave.
FileIdentity identity_of(const struct stat& status);
FileStamp stamp_of(const struct stat& status);
