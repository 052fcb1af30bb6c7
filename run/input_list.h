// The inputs of a run, and what each input's run works out for itself: the files it reads
// and writes. The plan (RunSettings) stays as the command line made it.
#pragma once

#include <string>
#include <vector>

#include "files/paths.h"
#include "run/exit_status.h"
#include "run/settings.h"

// The files of one input's run, derived from the input's full path.
struct InputFiles {
  const char* typed = nullptr;  // the input as typed; null for standard input
  char input_file[kPathLength + 1] = {};
  char backup_file[kPathLength + 1] = {};
  char text_file[kPathLength + 1] = {};
  // The named list file or standard input's default, as typed; else the input's own.
  char list_file[kPathLength + 1] = {};
};

// The files that the file parameters name, into `inputs`: on Windows a wildcard names the
// files that match it. Empty in stream mode. More than kMaxFileParams of them refuse a
// run that writes with kSyntaxError, as more parameters would; a check takes any number.
// Returns kGoOn, or the exit code after printing why.
ExitStatus expand_wildcards(const RunSettings& settings, std::vector<std::string>* inputs);

// How many runs the inputs make: one each, or one of standard input.
int input_count(const RunSettings& settings, const std::vector<std::string>& inputs);

// Derives the files of input number `index` of `inputs` (none in stream mode): its full
// path, backup, text and (unless /FILE named one) list file. False, with the paths empty
// or cut, when they cannot be held in full, since cut paths would name other files, or
// when the path of a temporary file beside the input would not fit.
bool choose_files(const RunSettings& settings, const std::vector<std::string>& inputs, int index,
                  InputFiles* files);
