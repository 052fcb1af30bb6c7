// Fuzzes the command line: random argument vectors through read_settings. It must never
// crash, and what it decides must hang together. The help, the messages and the file
// deletion are stood in for here: the help returns to the fuzzer instead of ending the
// process, messages go nowhere, no file is ever deleted and none is asked for its identity.
#include <stdio.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/banner.h"
#include "console/help_pager.h"
#include "run/filesystem.h"
#include "run/messages.h"
#include "run/settings.h"

namespace {

struct HelpShown {};

std::vector<std::string> deleted;  // the files the run asked to delete

// Letter case folded for A-Z only.
std::string folded(const std::string& text) {
  std::string result = text;
  for (char& c : result) c = c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
  return result;
}

bool asks_for_help(const std::string& arg) {
  // "/-help" is "--help" with its first '-' already made '/'.
  return arg == "/?" || arg == "-?" || folded(arg) == "/h" || folded(arg) == "-h" ||
         folded(arg) == "--help" || folded(arg) == "/-help";
}

bool is_flag(int16_t flag) {
  return flag == 0 || flag == 1;
}

bool is_terminated(const char* field) {
  return strnlen(field, kPathLength + 1) <= kPathLength;
}

// The argument as the run may leave it: the same, or its leading '-' turned into '/'.
bool changed_only_the_dash(const std::string& before, const char* after) {
  if (before.empty()) return *after == '\0';
  std::string expected = before;
  if (expected[0] == '-') expected[0] = '/';
  return expected == after;
}

void check_settings(const RunSettings& s, const std::vector<char*>& argv) {
  for (int16_t flag : {s.debug, s.verbose, s.text_output, s.sort_entries, s.list_modules,
                       s.list_modules_to_file, s.processing_stdin}) {
    if (!is_flag(flag)) abort();
  }
  if (s.args < 0 || s.args > kMaxFileParams) abort();
  if (s.processing_stdin != (s.args == 0)) abort();
  for (int i = 0; i < s.args; i++) {
    bool from_argv = false;
    for (size_t k = 1; k < argv.size(); k++) from_argv = from_argv || s.file_params[i] == argv[k];
    if (!from_argv) abort();
  }
  for (const char* field : {s.input_file, s.backup_file, s.text_file, s.list_file}) {
    if (!is_terminated(field)) abort();
  }
  // An empty file parameter leaves the input path empty; reading then stops at it.
  if (!s.processing_stdin && s.input_file[0] != '/' && s.input_file[0] != '\0') abort();
  bool deletes = s.list_modules_to_file && *s.list_file;
  if (deleted.size() != (deletes ? 1u : 0u)) abort();
  if (deletes && deleted[0] != s.list_file) abort();
}

}  // namespace

void show_banner(int, int, int) {}
void choose_message_stream(bool) {}
void show_error(const char*, ...) {}
void show_progress(const char*, ...) {}
void show_trace(const char*, ...) {}
ExitStatus input_not_found(const char*) {
  return kInputNotFound;
}
void show_run_banner() {}

void show_help(int, int, int, int) {
  throw HelpShown{};
}

void delete_file(const char* path) {
  deleted.push_back(path);
}

// The files' identities are not asked for: names are compared by their text alone, as
// the run does where a file does not exist.
bool file_identity(const char*, FileIdentity*) {
  return false;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The debug trace and the messages would only slow the fuzzer down.
  if (!freopen("/dev/null", "w", stdout)) abort();
  return 0;
}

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
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());

  deleted.clear();
  RunSettings settings;
  int status;
  try {
    status = read_settings(static_cast<int>(argv.size()), argv.data(), &settings);
  } catch (const HelpShown&) {
    bool asked = false;
    for (size_t i = 1; i < originals.size(); i++) asked = asked || asks_for_help(originals[i]);
    if (!asked) abort();
    return 0;
  }
  bool version = false;
  for (size_t i = 1; i < originals.size(); i++)
    version = version || folded(originals[i]) == "--version";
  // --version answers before anything else, and nothing else.
  if (version) {
    if (status != 0 || !deleted.empty()) abort();
    return 0;
  }
  for (size_t i = 1; i < argv.size(); i++) {
    if (!changed_only_the_dash(originals[i], argv[i])) abort();
  }
  if (status != kGoOn && status != kSyntaxError && status != kInputNotFound) abort();
  // Every input was checked up front, so the first one's paths are there to be had.
  if (status == kGoOn && choose_input(&settings, 0) != kGoOn) abort();
  if (status == kGoOn) check_settings(settings, argv);
  return 0;
}
