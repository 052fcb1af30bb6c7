// The module list file that /FILE asks for.
#pragma once

#include <cstdint>

#include "run/licence_file.h"
#include "run/exit_status.h"
#include "run/settings.h"

// Writes `length` bytes of `data` to the file at `path`, emptying it first when
// `overwrite` is non-zero and appending otherwise; the file is opened and closed once,
// and never through a symbolic link. Returns 1, or 0 when `path` is null or empty,
// `data` is null, or the file can't be opened or written.
int append_to_file(const char* path, const char* data, int32_t length, int overwrite);

// Appends the heading, the sorted module keys and the count line to the list file.
// Sorts `licence.modules`. Returns false, after printing why, when the list could not
// be written in full.
bool write_module_list(const RunSettings& settings, LicenceFile* licence);
