// The module list file that /FILE asks for.
#pragma once

#include "run/licence_file.h"
#include "run/exit_status.h"
#include "run/settings.h"

// Sorts `licence.modules` and writes the list file whole: its heading, the sorted module
// keys and the count line, after the sections of the inputs before this one when the list
// file was named with /FILE (one list for every input). The text is built in memory and
// takes the list file's name in one renaming, so the name leads to the old list or the
// new one, and a link there is replaced, never followed. Returns false, after printing
// why, when the list could not be written; the old list is then as it was.
bool write_module_list(const RunSettings& settings, LicenceFile* licence);
