#include "run/input_checks.h"

#include <span>

#include "incw/owned_strings.h"
#include "run/messages.h"
#include "run/paths.h"

namespace {

// A list file must not be one the run reads or replaces.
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

}  // namespace

ExitStatus check_every_input(const RunSettings& s) {
  if (s.processing_stdin) return kGoOn;
  // Static: thirty records of four path fields each are no load for the stack.
  static RunSettings inputs[kMaxFileParams];
  for (int i = 0; i < s.args; i++) inputs[i] = s;
  for (int i = 0; i < s.args; i++) {
    if (!choose_input(&inputs[i], i)) return input_not_found(s.file_params[i]);
    // A check writes nothing, so its inputs can't overwrite one another.
    if (s.output_mode == OutputMode::kCheck) continue;
    for (int j = 0; j < i; j++) {
      ExitStatus status = check_inputs_apart(inputs[j], inputs[i]);
      if (status != kGoOn) return status;
    }
  }
  if (s.output_mode == OutputMode::kCheck) return kGoOn;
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
