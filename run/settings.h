// What the command line decides, fixed before any input is read.
#pragma once

#include <cstdint>

#include "run/exit_status.h"
#include "run/paths.h"

constexpr int kMaxFileParams = 30;

struct RunSettings {
  int16_t debug = 0;
  int16_t verbose = 1;
  int16_t text_output = 0;
  int16_t sort_entries = 1;
  int16_t list_modules = 0;
  int16_t list_modules_to_file = 0;
  int16_t processing_stdin = 0;
  int16_t list_file_named = 0;  // /FILE gave a name: one list file for every input
  int16_t args = 0;
  const char* file_params[kMaxFileParams] = {};
  char input_file[kPathLength + 1] = {};
  char backup_file[kPathLength + 1] = {};
  char text_file[kPathLength + 1] = {};
  char list_file[kPathLength + 1] = {};
};

// The first stage of the run: prints the version and stops on --version; reads the
// arguments (argv[1] on; a leading '-' in them is turned into '/'), shows the help and
// ends the process on /?, /H or --help, prints the banner, chooses the mode, derives and
// checks the paths of every input before any file is touched and deletes an old list
// file named with /FILE. Returns kGoOn, or the exit code when the run must stop.
ExitStatus read_settings(int argc, char** argv, RunSettings* settings);

// How many inputs the run sorts, each in a run of its own: one per file parameter, or
// standard input.
int input_count(const RunSettings& settings);

// Readies the settings for input number `index`: its paths, its default list file
// deleted, and the debug dump. Returns kGoOn, or the exit code when its paths cannot be
// held in full.
ExitStatus choose_input(RunSettings* settings, int index);
