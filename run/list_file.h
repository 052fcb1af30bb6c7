// The module list file that /FILE asks for: reached before any input is touched, and
// written whole, in the module list's layout (licence/module_list.h), once the licence is in place.
#pragma once

#include <string>

#include "files/input_file.h"
#include "files/written_file.h"
#include "licence/licence_file.h"
#include "run/exit_status.h"
#include "run/input_list.h"
#include "run/settings.h"

// The list file named with /FILE (in stream mode, standard input's default too): one for
// every input, reached before any input is touched and held to the end of the run, with
// the sections it has taken so far.
struct ListSections {
  WrittenFile named;
  std::string text;
  SharedProtection shared;   // what the licences of the sections in `text` all allow
  bool more_inputs = false;  // an input after this one takes its section too
};

// True when the run's inputs share the one list file of the plan.
bool list_is_named(const RunSettings& settings);

// Reaches the named list file into `sections`: kSuccess, or kOutputFailed after printing
// why. Nothing to do without one.
ExitStatus reach_named_list(const RunSettings& settings, ListSections* sections);

// Lets go of the named list's folder.
void let_go_of_list(ListSections* sections);

// Sorts the module keys taken from the licence's entries (take_module_keys) and writes the
// list file whole: its heading, the sorted module
// keys and the count line, after `sections`, those of the inputs before this one, when
// the list file was named; `sections` then takes this one too when more inputs follow. An input's
// own list is `own`, reached by the run's checks. The list takes the protection of the
// licence `source` (in stream mode a new file's) with write permission for its owner, and
// a named list no more than the licences of the earlier sections allow as well; it takes its
// name in one renaming, so the name leads to the old list or the new one. Returns kSuccess, or
// kOutputFailed after printing why; the old list is then as it was.
ExitStatus write_module_list(const RunSettings& settings, const InputPaths& files,
                             const WrittenFile& own, const InputFile& source, LicenceFile* licence,
                             ListSections* sections);
