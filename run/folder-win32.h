// What the Windows backends of the files, the input file and the folder share.
#pragma once

#include <windows.h>

#include <cstdio>

#include "run/folder.h"

// A stream over an open file handle, which it then owns; null (the handle closed) when
// none can be made.
FILE* stream_of(HANDLE handle, int flags, const char* mode);

// The identity and the stamp of a file whose information the system gave.
FileIdentity identity_of(const BY_HANDLE_FILE_INFORMATION& info);
FileStamp stamp_of(const BY_HANDLE_FILE_INFORMATION& info);
