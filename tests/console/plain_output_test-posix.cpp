// The POSIX build with standard output redirected: plain bytes, never an escape sequence.
#include <gtest/gtest.h>

#include <string>

#include "console/version.h"
#include "tests/cli/cli_harness.h"

namespace {

class PipedOutput : public CliTest {};

TEST_F(PipedOutput, BannerIsPlainText) {
  RunResult result = run({"missing-licence.lic"});
  EXPECT_EQ(result.output.find('\x1b'), std::string::npos) << result.output;
  EXPECT_EQ(result.output.rfind(" Vornale v" VORNALE_VERSION " - ", 0), 0u) << result.output;
}

}  // namespace
