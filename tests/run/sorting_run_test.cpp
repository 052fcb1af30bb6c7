// The run carries out what the command line decided: the help and the version are shown
// in process and the run returns, with no input read.
#include <gtest/gtest.h>

#include <string>

#include "console/banner.h"
#include "console/help_text.h"
#include "tests/run/in_process_run.h"

namespace {

// What the run prints on standard output, and its exit code.
struct Shown {
  int exit_code;
  std::string output;
};

Shown run_shown(const std::vector<std::string>& args) {
  testing::internal::CaptureStdout();
  int exit_code = run_in_process(args);
  return {exit_code, testing::internal::GetCapturedStdout()};
}

TEST(SortingRun, ShowsTheHelpAndReturnsWithoutReadingAnInput) {
  // The arguments after the help are not looked at: the missing file is no error.
  Shown shown = run_shown({"missing.lic", "/?", "x", "/T"});
  EXPECT_EQ(0, shown.exit_code);
  EXPECT_EQ(0u, shown.output.find(help_text[0])) << shown.output;
  EXPECT_NE(std::string::npos, shown.output.find(help_text[help_text.size() - 2]));
  EXPECT_EQ(std::string::npos, shown.output.find("Error: "));
}

TEST(SortingRun, ShowsTheVersionAndNothingElse) {
  Shown shown = run_shown({"missing.lic", "/DEBUG", "--VERSION"});
  EXPECT_EQ(0, shown.exit_code);
  EXPECT_EQ(std::string(version_line) + "\n", shown.output);
}

}  // namespace
