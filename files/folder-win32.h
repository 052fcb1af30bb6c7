// What the Windows backends of the files, the input file and the folder share.
#pragma once

#include <windows.h>

#include <cstdio>

#include "files/folder.h"

// A stream over an open file handle, which it then owns; null (the handle closed) when
// none can be made.
FILE* stream_of(HANDLE handle, int flags, const char* mode);

// The identity and the stamp of the file open as `handle`, whose information the system
// gave.
FileIdentity identity_of(const BY_HANDLE_FILE_INFORMATION& info);
FileStamp stamp_of(HANDLE handle, const BY_HANDLE_FILE_INFORMATION& info);

// The path of the open file or folder `handle` as the system names it, every link and
// junction on the way resolved, without the \\?\ prefix, into `path` (kPathBytes + 1
// bytes). False when it has none with a drive letter or a share (a volume mounted
// without a letter), or that path does not fit.
bool final_path_of(HANDLE handle, char* path);
