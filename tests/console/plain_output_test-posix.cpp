// The POSIX build with standard output redirected: plain bytes, never an escape sequence.
#include <gtest/gtest.h>

#include <string>

#include "console/help_text.h"
#include "tests/cli/cli_harness.h"

namespace {

class PipedOutput : public CliTest {};

TEST_F(PipedOutput, HelpIsThePlainTextOnceAndEndsWith0) {
  RunResult result = run({"/?"});
  std::string expected;
  for (int line = 0; line < kHelpLineCount; line++)
    expected += help_text[line] + std::string("\r\n");
  EXPECT_EQ(result.output, expected);
  EXPECT_EQ(result.exit_code, 0);
}

TEST_F(PipedOutput, BannerIsPlainText) {
  RunResult result = run({"missing-licence.lic"});
  EXPECT_EQ(result.output.find('\x1b'), std::string::npos) << result.output;
  EXPECT_EQ(result.output.rfind(" Vornale v1.01 - ", 0), 0u) << result.output;
}

}  // namespace
