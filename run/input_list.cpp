#include "run/input_list.h"

#include <cstring>
#include <new>

#include "base/bounded_copies.h"
#include "files/temporary_name.h"
#include "files/wildcards.h"
#include "run/messages.h"
#include "run/output_modes.h"

namespace {

// Stem of the input plus `suffix` (ASCII) into `field`; false when that does not fit.
bool derive(const InputPaths& files, const char* suffix, char* field) {
  const char* stem = strip_ext(files.input_file);
  int suffix_length = static_cast<int>(strlen(suffix));
  if (path_length(stem) + suffix_length > kLongestPath) return false;
  copystr(field, stem, kPathBytes);
  catstr(field, suffix, kPathBytes);
  return true;
}

// The temporary file that replaces the input, or its text file, goes beside it: its path
// must fit as the derived paths do, or the run would fail only after the old backup went.
bool temporary_fits(const InputPaths& files) {
  int folder = path_length(files.input_file) - path_length(file_name_of(files.input_file));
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
  bool writes = mode_row(s).writes != Writes::kNothing;
  if (writes && inputs->size() > kMaxFileParams) return too_many_parameters();
  return kSuccess;
}

int input_count(const RunSettings& s, const std::vector<std::string>& inputs) {
  return s.processing_stdin ? 1 : static_cast<int>(inputs.size());
}

PathsFit choose_files(const RunSettings& s, const std::vector<std::string>& inputs, int index,
                      InputPaths* files) {
  *files = InputPaths{};
  copystr(files->list_file, s.list_file, kPathBytes);
  if (s.processing_stdin) return PathsFit::kFit;
  const char* typed = inputs[index].c_str();
  files->typed = typed;
  full_path(typed, files->input_file);
  if (*typed && !*files->input_file) return PathsFit::kInputTooLong;
  bool fits = temporary_fits(*files) && derive(*files, ".bak", files->backup_file) &&
              derive(*files, ".txt", files->text_file);
  if (fits && s.list_modules_to_file && !s.list_file_named) {
    fits = derive(*files, "-list.txt", files->list_file);
  }
  return fits ? PathsFit::kFit : PathsFit::kNoRoomBeside;
}

ExitStatus report_paths_too_long(const char* name, PathsFit fit) {
  if (fit == PathsFit::kInputTooLong) {
    show_error("Input file %s has a path longer than %i characters\n", name, kLongestPath);
  } else {
    show_error(
        "Input file %s leaves no room within %i characters for the files written beside it\n", name,
        kLongestPath);
  }
  return kInputNotFound;
}
