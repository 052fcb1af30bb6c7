// The shape of the names of the temporary files that a replacement makes beside its
// target: hidden, with an extension that is no input's, backup's, text's or list's, so
// that a file left by a killed run is never taken for one of them by a later run.
#pragma once

constexpr char kTemporaryPrefix[] = ".vornale-";
constexpr int kTemporaryDigits = 6;  // hexadecimal, fresh for each attempt
constexpr char kTemporarySuffix[] = ".tmp";

// How long such a name is: a folder whose path and this many characters do not fit in a
// path field can take no temporary file.
constexpr int kTemporaryNameLength =
    static_cast<int>(sizeof kTemporaryPrefix - 1 + kTemporaryDigits + sizeof kTemporarySuffix - 1);

// True when `name`, a file's name without its folder, has the shape of these names, letter
// case ignored as Windows ignores it: a run's leftover, which no wildcard is to name.
bool is_temporary_name(const char* name);
