// Fuzzes the command line: random argument vectors through read_settings, which only
// decides, so the target links the run's own code with nothing stood in for. It must
// never crash, change an argument, or decide a plan that does not hang together.
#include <stdio.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "run/input_list.h"
#include "run/settings.h"

namespace {

// Letter case folded for A-Z only.
std::string folded(const std::string& text) {
  std::string result = text;
  for (char& c : result) c = c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
  return result;
}

// The switch form: a leading '-' counts as '/'.
std::string switch_form(const std::string& arg) {
  std::string form = folded(arg);
  if (!form.empty() && form[0] == '-') form[0] = '/';
  return form;
}

bool asks_for_help(const std::string& arg) {
  std::string form = switch_form(arg);
  return arg == "/?" || arg == "-?" || form == "/h" || form == "/-help";
}

bool is_terminated(const char* field) {
  return strnlen(field, kPathLength + 1) <= kPathLength;
}

bool points_into(const char* arg, const std::vector<const char*>& argv) {
  for (size_t k = 1; k < argv.size(); k++) {
    if (arg == argv[k]) return true;
  }
  return false;
}

void check_help(const RunSettings& s, const std::vector<std::string>& args) {
  if (s.examined_args < 1 || !asks_for_help(args[s.examined_args])) abort();
}

void check_refusal(const RunSettings& s, const std::vector<const char*>& argv) {
  // A list file's name is refused as typed after "/FILE:", six characters in.
  bool names_list = s.refusal == Refusal::kListFileNameTooLong;
  const char* refused = names_list ? s.refused_arg - 6 : s.refused_arg;
  if (s.refusal == Refusal::kNone || !points_into(refused, argv)) abort();
  if (names_list && strlen(s.refused_arg) <= kPathLength) abort();
  if (s.refusal == Refusal::kTooManyParameters &&
      (s.file_params.size() != kMaxFileParams || s.output_mode == OutputMode::kCheck)) {
    abort();
  }
  if (s.refusal == Refusal::kCheckWithSwitch && s.output_mode != OutputMode::kCheck) abort();
}

void check_mode(const RunSettings& s) {
  if (s.processing_stdin != s.file_params.empty()) abort();
  if (s.processing_stdin && !*s.list_file) abort();
  OutputMode expected = s.processing_stdin ? OutputMode::kStream
                        : s.text_output    ? OutputMode::kSingleLine
                                           : OutputMode::kRewrite;
  if (s.output_mode != OutputMode::kCheck && s.output_mode != expected) abort();
  if (s.output_mode == OutputMode::kCheck &&
      (s.text_output || s.list_modules_to_file || !s.sort_entries)) {
    abort();
  }
}

// Every input's paths, as the run derives them: terminated, absolute or empty.
void check_inputs(const RunSettings& s) {
  std::vector<std::string> inputs(s.file_params.begin(), s.file_params.end());
  for (int i = 0; i < input_count(s, inputs); i++) {
    InputPaths files;
    choose_files(s, inputs, i, &files);
    for (const char* field :
         {files.input_file, files.backup_file, files.text_file, files.list_file}) {
      if (!is_terminated(field)) abort();
    }
    if (!s.processing_stdin && files.input_file[0] != '/' && files.input_file[0] != '\0') abort();
  }
}

void check_plan(const RunSettings& s, const std::vector<std::string>& args,
                const std::vector<const char*>& argv) {
  // --version answers before anything else, and nothing else; after "--" it is a file.
  bool version = false;
  for (size_t i = 1; i < args.size() && args[i] != "--"; i++) {
    version = version || folded(args[i]) == "--version";
  }
  if (version != (s.action == Action::kShowVersion)) abort();
  if (version) return;
  if (s.examined_args < 0 || s.examined_args >= static_cast<int>(args.size())) abort();
  // A sort takes at most 30 files, a check any number; the help, asked for among them,
  // runs neither.
  bool check = s.output_mode == OutputMode::kCheck;
  bool help = s.action == Action::kShowHelp;
  if (!check && !help && s.file_params.size() > kMaxFileParams) abort();
  for (const char* param : s.file_params) {
    if (!points_into(param, argv)) abort();
  }
  if (!is_terminated(s.list_file)) abort();
  switch (s.action) {
    case Action::kShowHelp:
      return check_help(s, args);
    case Action::kRefuse:
      return check_refusal(s, argv);
    case Action::kRun:
      // Every argument was looked at.
      if (s.examined_args != static_cast<int>(args.size()) - 1) abort();
      check_mode(s);
      return check_inputs(s);
    case Action::kShowVersion:
      return;
  }
}

}  // namespace

// The input is the argument vector, its arguments separated by NUL bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args = {"vornale"};
  const char* text = reinterpret_cast<const char*>(data);
  for (size_t start = 0; start <= size && args.size() < 100;) {
    const char* end = static_cast<const char*>(memchr(text + start, '\0', size - start));
    size_t length = end ? end - (text + start) : size - start;
    args.emplace_back(text + start, length);
    start += length + 1;
  }
  std::vector<std::string> originals = args;
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());

  RunSettings settings = read_settings(static_cast<int>(argv.size()), argv.data());
  if (args != originals) abort();
  check_plan(settings, args, argv);
  return 0;
}
