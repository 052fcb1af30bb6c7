// The inputs of a run, and what each input's run works out for itself: the files it reads
// and writes. The plan (RunSettings) stays as the command line made it.
#pragma once

#include <string>
#include <vector>

#include "files/paths.h"
#include "run/exit_status.h"
#include "run/settings.h"

// The paths of the files of one input's run, derived from the input's full path.
struct InputPaths {
  const char* typed = nullptr;  // the input as typed; null for standard input
  char input_file[kPathBytes + 1] = {};
  char backup_file[kPathBytes + 1] = {};
  char text_file[kPathBytes + 1] = {};
  // The named list file or standard input's default, as typed; else the input's own.
  char list_file[kPathBytes + 1] = {};
};

// The files that the file parameters name, into `inputs`: on Windows a wildcard names the
// files that match it. Empty in stream mode. More than kMaxFileParams of them refuse a
// run that writes with kSyntaxError, as more parameters would; a check takes any number.
// Returns kSuccess, or the exit code after printing why.
ExitStatus expand_wildcards(const RunSettings& settings, std::vector<std::string>* inputs);

// How many runs the inputs make: one each, or one of standard input.
int input_count(const RunSettings& settings, const std::vector<std::string>& inputs);

// Whether an input's paths fit within kLongestPath characters: its own full path, and
// those of the files written beside it (its backup, text, list and temporary files).
enum class PathsFit { kFit, kInputTooLong, kNoRoomBeside };

// Derives the files of input number `index` of `inputs` (none in stream mode): its full
// path, backup, text and (unless /FILE named one) list file. Anything but kFit, with the
// paths empty or cut, when they cannot be held in full, since cut paths would name other
// files, or when the path of a temporary file beside the input would not fit.
PathsFit choose_files(const RunSettings& settings, const std::vector<std::string>& inputs,
                      int index, InputPaths* files);

// The error for an input whose paths do not fit (`fit` is not kFit), named as typed.
// Returns kInputNotFound.
ExitStatus report_paths_too_long(const char* name, PathsFit fit);
