#include "run/settings.h"

#include <cstring>
#include <new>

#include "base/ascii_case.h"
#include "base/bounded_copies.h"
#include "files/paths.h"

namespace {

// A switch starts with '/', or with '-' typed for it.
bool is_switch_mark(char c) {
  return c == '/' || c == '-';
}

// True when the switch `arg` is `word` (which starts with '/'), letter case ignored.
bool is_word(const char* arg, const char* word) {
  return is_switch_mark(arg[0]) && equal_nocase(arg + 1, word + 1, strlen(word));
}

void ask_for_help(RunSettings* s, const char*) {
  s->action = Action::kShowHelp;
}
void accept_and_ignore(RunSettings*, const char*) {}
void choose_text_output(RunSettings* s, const char*) {
  s->text_output = true;
}
void keep_input_order(RunSettings* s, const char*) {
  s->sort_entries = false;
}
void list_modules(RunSettings* s, const char*) {
  s->list_modules = true;
}
void quiet(RunSettings* s, const char*) {
  s->verbose = false;
}
void check_order(RunSettings* s, const char*) {
  s->output_mode = OutputMode::kCheck;
}

void decide_refusal(RunSettings* s, Refusal refusal, const char* arg) {
  s->action = Action::kRefuse;
  s->refusal = refusal;
  s->refused_arg = arg;
}

void list_modules_to_file(RunSettings* s, const char* arg) {
  s->list_modules_to_file = true;
  // The sixth character (':' or '=' by habit) is skipped whatever it is.
  const char* name = arg[5] ? arg + 6 : arg + 5;
  if (!*name) return;
  // A cut name would name another file: such a name is refused once every argument has
  // been read, unless a later one names the list file again.
  bool fits = path_length(name) <= kPathLength;
  s->refusal = fits ? Refusal::kNone : Refusal::kListFileNameTooLong;
  s->refused_arg = fits ? nullptr : name;
  copystr(s->list_file, fits ? name : "", kPathBytes);
  s->list_file_named = fits;
}

enum class Match { kWholeExact, kWholeNoCase, kPrefixNoCase };

struct SwitchRow {
  const char* word;
  Match match;
  void (*apply)(RunSettings*, const char* arg);
  bool writes_or_keeps_order;  // refused beside /CHECK
};

// Tested in this order; the first row that matches decides. The rows that start "/-"
// are the long forms, --help and --check, seen with their first '-' as '/'.
const SwitchRow kSwitches[] = {
    {"/?", Match::kWholeExact, ask_for_help, false},
    {"/H", Match::kWholeNoCase, ask_for_help, false},
    {"/-HELP", Match::kWholeNoCase, ask_for_help, false},
    {"/TAB", Match::kWholeNoCase, accept_and_ignore, false},
    {"/T", Match::kWholeNoCase, choose_text_output, true},
    {"/NOSORT", Match::kWholeNoCase, keep_input_order, true},
    {"/LIST", Match::kWholeNoCase, list_modules, false},
    {"/FILE", Match::kPrefixNoCase, list_modules_to_file, true},
    {"/Q", Match::kWholeNoCase, quiet, false},
    {"/CHECK", Match::kWholeNoCase, check_order, false},
    {"/-CHECK", Match::kWholeNoCase, check_order, false},
};

bool row_matches(const SwitchRow& row, const char* arg) {
  if (!is_switch_mark(arg[0])) return false;
  switch (row.match) {
    case Match::kWholeExact:
      return strcmp(arg + 1, row.word + 1) == 0;
    case Match::kWholeNoCase:
      return is_word(arg, row.word);
    case Match::kPrefixNoCase:
      return equal_nocase(arg + 1, row.word + 1, strlen(row.word) - 1);
  }
  return false;
}

const SwitchRow* find_switch(const char* arg) {
  for (const SwitchRow& row : kSwitches) {
    if (row_matches(row, arg)) return &row;
  }
  return nullptr;
}

// "/FILE" alone, or "/FILE:" and perhaps a name, but not a path such as /files/site.lic.
bool is_whole_file_switch(const char* arg) {
  return is_word(arg, "/FILE") || equal_nocase(arg + 1, "FILE:", 5);
}

// Where '/' starts absolute paths, an argument typed with '/' that is no switch names a
// file, and /FILE is a switch only in its whole forms. One typed with '-' is always a
// switch, even an unknown one.
bool names_a_file(const char* arg) {
  if (!is_switch_mark(arg[0])) return true;
  if (arg[0] == '-' || !slash_may_start_path()) return false;
  const SwitchRow* row = find_switch(arg);
  if (row && row->apply == list_modules_to_file) return !is_whole_file_switch(arg);
  return !row && !is_word(arg, "/DEBUG");
}

// "--" ends the switches: every argument after it names a file, "--" too.
bool ends_switches(const char* arg) {
  return strcmp(arg, "--") == 0;
}

// The number of the first "--", or argc when there is none: the switches come before it.
int switches_end(int argc, const char* const* argv) {
  for (int i = 1; i < argc; i++) {
    if (ends_switches(argv[i])) return i;
  }
  return argc;
}

// /DEBUG typed with '/' turns the trace on wherever it stands among the switches, so that
// the trace covers every argument; typed with '-' it does not count.
bool asks_for_trace(int argc, const char* const* argv) {
  for (int i = 1; i < switches_end(argc, argv); i++) {
    if (argv[i][0] == '/' && is_word(argv[i], "/DEBUG")) return true;
  }
  return false;
}

// --version answers wherever it stands among the switches, before anything else is
// looked at.
bool asks_for_version(int argc, const char* const* argv) {
  for (int i = 1; i < switches_end(argc, argv); i++) {
    if (equal_nocase(argv[i], "--version", sizeof "--version")) return true;
  }
  return false;
}

// A check takes any number of files: whether the run is one decides, wherever /CHECK
// stands, how many file parameters it may have.
bool asks_for_check(int argc, const char* const* argv) {
  for (int i = 1; i < switches_end(argc, argv); i++) {
    const SwitchRow* row = names_a_file(argv[i]) ? nullptr : find_switch(argv[i]);
    if (row && row->apply == check_order) return true;
  }
  return false;
}

// A file parameter, unless there are more than a run that writes takes.
void add_file_param(const char* arg, bool check, RunSettings* s) {
  if (!check && s->file_params.size() >= kMaxFileParams) {
    decide_refusal(s, Refusal::kTooManyParameters, arg);
    return;
  }
  s->file_params.push_back(arg);  // room for every argument was made beforehand
}

// One argument: a file parameter, a switch, or nothing the run knows (ignored). Returns
// the switch that writes or keeps the input order, for /CHECK to refuse, or null.
const char* read_argument(const char* arg, bool check, RunSettings* s) {
  if (names_a_file(arg)) {
    add_file_param(arg, check, s);
    return nullptr;
  }
  const SwitchRow* row = find_switch(arg);
  if (!row) return nullptr;
  row->apply(s, arg);
  return row->writes_or_keeps_order ? arg : nullptr;
}

// The mode follows from the inputs and the switches, once all are known.
void choose_mode(RunSettings* s) {
  if (s->file_params.empty()) {
    s->processing_stdin = true;
    if (!*s->list_file) copystr(s->list_file, "module-list.txt", kPathLength);
  }
  if (s->output_mode == OutputMode::kCheck) return;
  if (s->processing_stdin) {
    s->output_mode = OutputMode::kStream;
  } else {
    s->output_mode = s->text_output ? OutputMode::kSingleLine : OutputMode::kRewrite;
  }
}

}  // namespace

RunSettings read_settings(int argc, const char* const* argv) {
  RunSettings s;
  if (asks_for_version(argc, argv)) {
    s.action = Action::kShowVersion;
    return s;
  }
  s.debug = asks_for_trace(argc, argv);
  try {
    s.file_params.reserve(argc);
  } catch (const std::bad_alloc&) {
    decide_refusal(&s, Refusal::kNoMemoryForNames, nullptr);
    return s;
  }
  bool check = asks_for_check(argc, argv);
  const char* writes_or_keeps_order = nullptr;
  for (int i = 1; i < argc && s.action == Action::kRun; i++) {
    s.examined_args = i;
    if (s.end_of_switches > 0) {
      add_file_param(argv[i], check, &s);
    } else if (ends_switches(argv[i])) {
      s.end_of_switches = i;
    } else {
      const char* conflict = read_argument(argv[i], check, &s);
      if (!writes_or_keeps_order) writes_or_keeps_order = conflict;
    }
  }
  if (s.action == Action::kShowHelp) return s;
  choose_mode(&s);
  if (s.action != Action::kRun) return s;
  if (s.output_mode == OutputMode::kCheck && writes_or_keeps_order) {
    decide_refusal(&s, Refusal::kCheckWithSwitch, writes_or_keeps_order);
  } else if (s.refusal != Refusal::kNone) {
    s.action = Action::kRefuse;
  }
  return s;
}

bool is_unknown_switch(const RunSettings& s, int index, const char* arg) {
  if (is_past_switches(s, index) || index == s.end_of_switches) return false;
  if (names_a_file(arg) || is_word(arg, "/DEBUG")) return false;
  return find_switch(arg) == nullptr;
}

bool is_past_switches(const RunSettings& s, int index) {
  return s.end_of_switches > 0 && index > s.end_of_switches;
}
