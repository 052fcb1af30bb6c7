// What the command line decides, fixed before any input is read: the run's plan. Reading
// the command line only decides; the run carries the plan out and says what it found.
#pragma once

#include <vector>

#include "files/paths.h"

// The file parameters a run that writes takes; a check takes any number.
constexpr int kMaxFileParams = 30;

// What the run does.
enum class Action {
  kRun,          // read each input and write it in `output_mode`
  kShowHelp,     // /?, /H or --help
  kShowVersion,  // --version, wherever it stands
  kRefuse,       // the command line can't be carried out: see `refusal`
};

// What becomes of each input once it is read.
enum class OutputMode {
  kStream,      // standard input sorted to standard output
  kSingleLine,  // /T: each entry as one line of the text file beside the input
  kRewrite,     // the input file rewritten, sorted
  kCheck,       // /CHECK: the order tested, nothing written
};

// Why the command line can't be carried out.
enum class Refusal {
  kNone,
  kTooManyParameters,    // a 31st file parameter, unless the run is a check
  kNoMemoryForNames,     // no memory to hold the file parameters
  kCheckWithSwitch,      // /CHECK beside a switch that writes or keeps the input order
  kListFileNameTooLong,  // a /FILE name longer than kPathLength
};

struct RunSettings {
  Action action = Action::kRun;
  OutputMode output_mode = OutputMode::kRewrite;
  Refusal refusal = Refusal::kNone;  // why, with kRefuse
  // What was refused, as typed: the argument, or with kListFileNameTooLong the name.
  const char* refused_arg = nullptr;

  bool debug = false;
  bool verbose = true;
  bool text_output = false;
  bool sort_entries = true;
  bool list_modules = false;
  bool list_modules_to_file = false;
  bool processing_stdin = false;
  bool list_file_named = false;  // /FILE gave a name: one list file for every input

  // The arguments looked at (argv[1] on), as the /DEBUG trace names them: every one,
  // or those up to the one that decided the action.
  int examined_args = 0;
  // The argument "--" after which every argument is a file parameter; 0 when none is.
  int end_of_switches = 0;

  std::vector<const char*> file_params;  // as typed, pointing into the arguments
  // The list file named with /FILE, one for every input, or standard input's default;
  // empty when each input's list is its own (see InputPaths).
  char list_file[kPathBytes + 1] = {};
};

// Reads the arguments (argv[1] on; they are not changed) into a plan. A leading '-' of
// an argument counts as '/'; after the first "--" no argument is a switch. Prints,
// deletes and ends nothing. The plan is not changed afterwards: what each input's run
// works out goes into that input's InputPaths.
RunSettings read_settings(int argc, const char* const* argv);

// True when argument number `index` of the plan's arguments `arg` is a switch that the
// run does not know and ignores: neither a file parameter nor a switch of its own (/TAB,
// /DEBUG and "--", in any form, are its own).
bool is_unknown_switch(const RunSettings& settings, int index, const char* arg);

// True when argument number `index` comes after the "--" that ends the switches.
bool is_past_switches(const RunSettings& settings, int index);
