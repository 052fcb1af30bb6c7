// On POSIX the shell expands wildcards before the program starts; a pattern that reaches
// the program (quoted, say) is a name like any other.
#include <string>
#include <vector>

#include "tests/cli/cli_harness.h"

namespace {

using Wildcards = CliTest;

TEST_F(Wildcards, APatternThatReachesTheProgramIsAName) {
  const std::string licence = "LICENSE abc b01 1.0\r\nLICENSE abc a01 1.0\r\n";
  write("a.lic", licence);
  RunResult result = run({"*.lic", "/Q"});
  EXPECT_EQ(2, result.exit_code);
  EXPECT_NE(std::string::npos, result.output.find(path("*.lic"))) << result.output;
  EXPECT_EQ(licence, read("a.lic"));
  EXPECT_EQ((std::vector<std::string>{"a.lic"}), files());
}

}  // namespace
