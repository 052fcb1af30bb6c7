#include "run/settings.h"

#include <cstdio>
#include <cstring>
#include <span>

#include "console/banner.h"
#include "console/help_pager.h"
#include "incw/ascii_case.h"
#include "incw/owned_strings.h"
#include "run/filesystem.h"
#include "run/messages.h"
#include "run/paths.h"

namespace {

const char kHint[] = ": use Vornale /? for help and information";

bool whole_nocase(const char* arg, const char* word) {
  return equal_nocase(arg, word, strlen(word) + 1);
}

void show_the_help(RunSettings*, const char*) {
  show_help(0x40, 7, 0, 1);
}
void accept_and_ignore(RunSettings*, const char*) {}
void choose_text_output(RunSettings* s, const char*) {
  s->text_output = 1;
}
void keep_input_order(RunSettings* s, const char*) {
  s->sort_entries = 0;
}
void list_modules(RunSettings* s, const char*) {
  s->list_modules = 1;
}
void quiet(RunSettings* s, const char*) {
  s->verbose = 0;
}

void list_modules_to_file(RunSettings* s, const char* arg) {
  s->list_modules_to_file = 1;
  // The sixth character (':' or '=' by habit) is skipped whatever it is.
  if (arg[5] && arg[6]) {
    copystr(s->list_file, arg + 6, kPathLength);
    s->list_file_named = 1;
  }
}

enum class Match { kWholeExact, kWholeNoCase, kPrefixNoCase };

struct SwitchRow {
  const char* word;
  Match match;
  void (*apply)(RunSettings*, const char* arg);
};

// Tested in this order; the first row that matches decides.
const SwitchRow kSwitches[] = {
    {"/?", Match::kWholeExact, show_the_help},
    {"/H", Match::kWholeNoCase, show_the_help},
    {"/-HELP", Match::kWholeNoCase, show_the_help},  // --help, its first '-' made '/'
    {"/TAB", Match::kWholeNoCase, accept_and_ignore},
    {"/T", Match::kWholeNoCase, choose_text_output},
    {"/NOSORT", Match::kWholeNoCase, keep_input_order},
    {"/LIST", Match::kWholeNoCase, list_modules},
    {"/FILE", Match::kPrefixNoCase, list_modules_to_file},
    {"/Q", Match::kWholeNoCase, quiet},
};

const SwitchRow* find_switch(const char* arg) {
  for (const SwitchRow& row : kSwitches) {
    bool matches = row.match == Match::kWholeExact    ? strcmp(arg, row.word) == 0
                   : row.match == Match::kWholeNoCase ? whole_nocase(arg, row.word)
                                                      : equal_nocase(arg, row.word, 5);
    if (matches) return &row;
  }
  return nullptr;
}

// "/FILE" alone or "/FILE:" and a name, but not a path such as /files/site.lic.
bool is_whole_file_switch(const char* arg) {
  return whole_nocase(arg, "/FILE") || (equal_nocase(arg, "/FILE:", 6) && arg[6]);
}

// Where '/' starts absolute paths, an argument typed with '/' that is no switch names a
// file, and /FILE is a switch only in its whole forms. One typed with '-' stays a
// switch, even an unknown one.
bool names_a_file(const char* arg, bool typed_with_dash) {
  if (arg[0] != '/') return true;
  if (!slash_may_start_path() || typed_with_dash) return false;
  const SwitchRow* row = find_switch(arg);
  if (row && row->apply == list_modules_to_file) return !is_whole_file_switch(arg);
  return !row && !whole_nocase(arg, "/DEBUG");
}

// Notes /DEBUG wherever it stands, so that the trace covers every argument. One typed
// with '-' does not count.
void pre_scan(int argc, char** argv, RunSettings* s) {
  for (int i = 1; i < argc; i++) {
    if (whole_nocase(argv[i], "/DEBUG")) s->debug = 1;
  }
}

// Turns a leading '-' into '/'; true when there was one.
bool take_dash(char* arg) {
  if (arg[0] != '-') return false;
  arg[0] = '/';
  return true;
}

// --version answers wherever it stands, before anything else is looked at.
bool asks_for_version(int argc, char** argv) {
  for (int i = 1; i < argc; i++) {
    if (whole_nocase(argv[i], "--version")) return true;
  }
  return false;
}

// One argument: a file parameter, a switch, or nothing the run knows (ignored).
ExitStatus read_argument(char* arg, int index, RunSettings* s) {
  bool typed_with_dash = take_dash(arg);
  if (s->debug) show_trace("Checking argv[%i]=(%s)\n", index, arg);
  if (names_a_file(arg, typed_with_dash)) {
    if (s->args >= kMaxFileParams) {
      show_error("Too many parameters%s\n", kHint);
      return kSyntaxError;
    }
    s->file_params[s->args++] = arg;
  } else if (const SwitchRow* row = find_switch(arg)) {
    row->apply(s, arg);
  }
  return kGoOn;
}

ExitStatus read_arguments(int argc, char** argv, RunSettings* s) {
  pre_scan(argc, argv, s);
  ExitStatus status = kGoOn;
  int i = 1;
  for (; i < argc && status == kGoOn; i++) status = read_argument(argv[i], i, s);
  // Every leading '-' becomes '/', also in the arguments after one that stopped the run.
  for (; i < argc; i++) take_dash(argv[i]);
  return status;
}

// Stem of the input plus `suffix` into `field`; false when that does not fit.
bool derive(const RunSettings& s, const char* suffix, char* field) {
  const char* stem = strip_ext(s.input_file);
  if (strlen(stem) + strlen(suffix) > kPathLength) return false;
  copystr(field, stem, kPathLength);
  catstr(field, suffix, kPathLength);
  return true;
}

// The paths of input number `index`. An input whose paths cannot be held in full is
// refused, since cut paths would name other files.
ExitStatus derive_paths(RunSettings* s, int index) {
  const char* typed = s->file_params[index];
  full_path(typed, s->input_file);
  bool fits = !*typed || *s->input_file;
  fits = fits && derive(*s, ".bak", s->backup_file) && derive(*s, ".txt", s->text_file);
  if (fits && s->list_modules_to_file && !s->list_file_named) {
    fits = derive(*s, "-list.txt", s->list_file);
  }
  if (!fits) return input_not_found(typed);
  return kGoOn;
}

// A list file must not be one the run reads or replaces: its deletion would come before
// the input is read.
ExitStatus check_list_file(const RunSettings& s) {
  if (!s.list_modules_to_file || s.processing_stdin) return kGoOn;
  char list_path[kPathLength + 1];
  full_path(s.list_file, list_path);
  for (const char* path : {s.input_file, s.backup_file, s.text_file}) {
    if (*list_path && same_file_or_path(list_path, path)) {
      show_error("List file %s would overwrite %s\n", s.list_file, path);
      return kSyntaxError;
    }
  }
  return kGoOn;
}

const char* true_or_false(int16_t flag) {
  return flag ? "True" : "False";
}

void trace_settings(const RunSettings& s) {
  show_trace("\nDEBUG\n-----------------------------------\n");
  show_trace("args:\t\t\t%i\n", s.args);
  show_trace("input_file: \t\t%s\n", s.input_file);
  show_trace("backup_file:\t\t%s\n", s.backup_file);
  show_trace("text_file:  \t\t%s\n", s.text_file);
  show_trace("list_file:  \t\t%s\n", s.list_file);
  show_trace("list_modules:\t\t%s\n", true_or_false(s.list_modules));
  show_trace("list_modules_to_file:\t%s\n", true_or_false(s.list_modules_to_file));
  show_trace("processing stdin:\t%s\n", true_or_false(s.processing_stdin));
  show_trace("-----------------------------------\n");
}

// One input must not be a file that another input's run replaces or deletes: the input
// itself, its backup or its text file. Its licence would be gone before its turn.
ExitStatus check_inputs_apart(const RunSettings& earlier, const RunSettings& later) {
  for (const RunSettings* run : {&earlier, &later}) {
    const RunSettings& other = run == &earlier ? later : earlier;
    for (const char* path : {run->input_file, run->backup_file, run->text_file}) {
      if (*other.input_file && same_file_or_path(other.input_file, path)) {
        show_error("Input file %s would be overwritten by the run of %s\n", other.input_file,
                   run->input_file);
        return kSyntaxError;
      }
    }
  }
  return kGoOn;
}

// Every input's paths, and no list file of the run (the named one, or each input's own)
// on an input, backup or text file of any input: all before the first file is touched.
ExitStatus check_every_input(const RunSettings& s) {
  // Static: thirty records of four path fields each are no load for the stack.
  static RunSettings inputs[kMaxFileParams];
  for (int i = 0; i < s.args; i++) inputs[i] = s;
  for (int i = 0; i < s.args; i++) {
    ExitStatus status = derive_paths(&inputs[i], i);
    for (int j = 0; j < i && status == kGoOn; j++)
      status = check_inputs_apart(inputs[j], inputs[i]);
    if (status != kGoOn) return status;
  }
  for (const RunSettings& lister : std::span(inputs, s.args)) {
    for (const RunSettings& input : std::span(inputs, s.args)) {
      RunSettings pair = input;
      copystr(pair.list_file, lister.list_file, kPathLength);
      ExitStatus status = check_list_file(pair);
      if (status != kGoOn) return status;
    }
  }
  return kGoOn;
}

void delete_old_list(const RunSettings& s) {
  if (s.list_modules_to_file && *s.list_file) delete_file(s.list_file);
}

}  // namespace

ExitStatus read_settings(int argc, char** argv, RunSettings* s) {
  if (asks_for_version(argc, argv)) {
    printf("%s\n", version_line);
    return kSuccess;
  }
  ExitStatus status = read_arguments(argc, argv, s);
  if (status != kGoOn) return status;
  choose_message_stream(s->args == 0);
  if (s->verbose) {
    show_run_banner();
    show_progress(" * Sorting RLM licence%s\n", kHint);
  }
  if (s->debug) show_trace("Checking args\n");

  if (s->args == 0) {
    s->processing_stdin = 1;
    if (!*s->list_file) copystr(s->list_file, "module-list.txt", kPathLength);
    delete_old_list(*s);
    return kGoOn;
  }
  status = check_every_input(*s);
  if (status != kGoOn) return status;
  // A named list file collects every input's section, so only this run starts it anew.
  if (s->list_file_named) delete_old_list(*s);
  return kGoOn;
}

int input_count(const RunSettings& s) {
  return s.processing_stdin ? 1 : s.args;
}

ExitStatus choose_input(RunSettings* s, int index) {
  if (!s->processing_stdin) {
    ExitStatus status = derive_paths(s, index);
    if (status != kGoOn) return status;
    if (!s->list_file_named) delete_old_list(*s);
  }
  if (s->debug) trace_settings(*s);
  return kGoOn;
}
