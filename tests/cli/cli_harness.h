// Runs the built program in a fresh temporary folder and inspects what it leaves.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

struct RunResult {
  int exit_code = -1;
  std::string output;  // everything written to standard output, byte for byte
  std::string errors;  // everything written to standard error, byte for byte
};

// Runs `program` with `args` in `folder`, `input` on standard input, standard output
// captured, or sent to the file `output_path` when that is not empty, standard error
// captured. Platform-specific.
RunResult run_program(const std::string& program, const std::string& folder,
                      const std::vector<std::string>& args, const std::string& input,
                      const std::string& output_path = "");

// The folder that holds the test executable (and the program beside it).
std::string executable_folder();

// A new, empty folder of this process's own under the system's temporary folder, named
// from `prefix`: two test runs on one machine never share one. Platform-specific.
std::string make_unique_folder(const std::string& prefix);

// The running process's id. Platform-specific.
long current_process_id();

// This test process's own scratch folder, made on first use and removed at exit.
std::string scratch_root();

// A new file in the scratch folder that holds `bytes`, open for reading and writing at its
// start (null when it can't be made). The C library's tmpfile() gives null now and then
// under Wine while many test processes run at once.
FILE* scratch_file(const std::string& bytes);

// The built program's path.
std::string vornale_path();

// True in the Windows build: expectations differ in line ends, paths and switches.
extern const bool kWindows;

// The platform's message line end on standard output.
extern const char* const kEol;

// A test that runs the program in its own empty temporary folder.
class CliTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  RunResult run(const std::vector<std::string>& args, const std::string& input = "",
                const std::string& output_path = "");

  std::string path(const std::string& name) const;  // full path of a file in the folder
  void write(const std::string& name, const std::string& bytes) const;
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
  // Names of everything in the folder, sorted.
  std::vector<std::string> files() const;

  std::string folder_;
};

// Messages in the platform's line ends: every "\n" of `text` as kEol.
std::string eol(const std::string& text);
