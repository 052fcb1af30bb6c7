#include "run/input_list.h"

#include <cstring>
#include <new>

#include "files/temporary_name.h"
#include "files/wildcards.h"
#include "incw/owned_strings.h"
#include "run/messages.h"

namespace {

// Stem of the input plus `suffix` into `field`; false when that does not fit.
bool derive(const InputFiles& files, const char* suffix, char* field) {
  const char* stem = strip_ext(files.input_file);
  if (strlen(stem) + strlen(suffix) > kLongestPath) return false;
  copystr(field, stem, kPathLength);
  catstr(field, suffix, kPathLength);
  return true;
}

// The temporary file that replaces the input, or its text file, goes beside it: its path
// must fit as the derived paths do, or the run would fail only after the old backup went.
bool temporary_fits(const InputFiles& files) {
  size_t folder = strlen(files.input_file) - strlen(file_name_of(files.input_file));
  return folder + kTemporaryNameLength <= kLongestPath;
}

}  // namespace

ExitStatus expand_wildcards(const RunSettings& s, std::vector<std::string>* inputs) {
  try {
    for (const char* param : s.file_params) expand_file_param(param, inputs);
  } catch (const std::bad_alloc&) {
    show_error("Not enough memory for the names of the input files\n");
    return kInputUnreadable;
  }
  bool check = s.output_mode == OutputMode::kCheck;
  if (!check && inputs->size() > kMaxFileParams) return too_many_parameters();
  return kGoOn;
}

int input_count(const RunSettings& s, const std::vector<std::string>& inputs) {
  return s.processing_stdin ? 1 : static_cast<int>(inputs.size());
}

bool choose_files(const RunSettings& s, const std::vector<std::string>& inputs, int index,
                  InputFiles* files) {
  *files = InputFiles{};
  copystr(files->list_file, s.list_file, kPathLength);
  if (s.processing_stdin) return true;
  const char* typed = inputs[index].c_str();
  files->typed = typed;
  full_path(typed, files->input_file);
  bool fits = !*typed || *files->input_file;
  fits = fits && temporary_fits(*files) && derive(*files, ".bak", files->backup_file) &&
         derive(*files, ".txt", files->text_file);
  if (fits && s.list_modules_to_file && !s.list_file_named) {
    fits = derive(*files, "-list.txt", files->list_file);
  }
  return fits;
}
