// Running the program with the child process prepared by the test: environment, limits,
// signal dispositions. POSIX only.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/cli/cli_harness.h"

// Starts `program` with `args` in `folder`, standard input, output and error on `in`,
// `out` and `err` (-1: the test's own standard error), after calling `in_child` in the new
// process; does not wait for it.
pid_t start_program(const std::string& program, const std::string& folder,
                    const std::vector<std::string>& args, int in, int out,
                    const std::function<void()>& in_child, int err = -1);

// As run_program, calling `in_child` in the new process just before the program starts.
RunResult run_program_with(const std::string& program, const std::string& folder,
                           const std::vector<std::string>& args, const std::string& input,
                           const std::string& output_path, const std::function<void()>& in_child);

// The exit code of a finished process, or 128 plus the signal that ended it.
int exit_code_of(int wait_status);

// Makes the symbolic link `name` -> `target` in `folder` from a process of the user `uid`
// (which reaches the folder through a descriptor opened before it gave up root), as that
// user would plant it. Needs root; false when the link could not be made.
bool plant_link_as(uid_t uid, const std::string& folder, const std::string& name,
                   const std::string& target);

// Makes the empty file `name` with the permission bits `mode` (no umask) in `folder` from
// a process of the user `uid`, as plant_link_as plants a link. Needs root.
bool plant_file_as(uid_t uid, const std::string& folder, const std::string& name, mode_t mode);
