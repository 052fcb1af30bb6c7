// The module list file that /FILE asks for.
#pragma once

#include <string>

#include "run/exit_status.h"
#include "run/licence_file.h"
#include "run/settings.h"

// The sections that a list file named with /FILE (one list for every input) has taken so
// far in this run.
struct ListSections {
  std::string text;
};

// Sorts `licence.modules` and writes the list file whole: its heading, the sorted module
// keys and the count line, after `sections`, those of the inputs before this one, when
// the list file was named with /FILE; `sections` then takes this one too. The text is
// built in memory and takes the list file's name in one renaming, so the name leads to
// the old list or the new one, and a link there is replaced, never followed. Returns
// false, after printing why, when the list could not be written; the old list is then as
// it was.
bool write_module_list(const RunSettings& settings, LicenceFile* licence, ListSections* sections);
