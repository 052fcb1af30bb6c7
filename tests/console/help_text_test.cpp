// The help text's fixed shape.
#include "console/help_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <string>

#include "console/version.h"
#include "tests/cli/cli_harness.h"

namespace {

TEST(HelpText, NoLineIsLongerThan79) {
  for (int line = 0; line < kHelpLineCount; line++) {
    ASSERT_NE(help_text[line], nullptr) << line;
    EXPECT_LE(strlen(help_text[line]), 79u) << line;
  }
}

struct LengthCase {
  int line;
  size_t length;
};

void PrintTo(const LengthCase& c, std::ostream* os) {
  *os << "line " << c.line;
}

class HelpTextLength : public ::testing::TestWithParam<LengthCase> {};

TEST_P(HelpTextLength, IsExact) {
  EXPECT_EQ(strlen(help_text[GetParam().line]), GetParam().length);
}

INSTANTIATE_TEST_SUITE_P(Lines, HelpTextLength,
                         ::testing::Values(LengthCase{0, 61 + strlen(VORNALE_VERSION)},
                                           LengthCase{29, 79}, LengthCase{38, 79},
                                           LengthCase{40, 79}, LengthCase{61, 68},
                                           LengthCase{62, 61}));

TEST(HelpText, TitleLineNamesTheVersionAfterElevenSpaces) {
  std::string title = help_text[0];
  EXPECT_EQ(title.rfind("           Vornale v" VORNALE_VERSION " ", 0), 0u);
  EXPECT_TRUE(std::regex_search(title, std::regex("\\d\\d-[A-Z][a-z][a-z]-\\d{4}$"))) << title;
}

TEST(HelpText, SampleLicenceContinuesWithChecksumAndA76CharacterSignature) {
  std::smatch first;
  std::string line61 = help_text[61];
  ASSERT_TRUE(std::regex_match(
      line61, first,
      std::regex(" issued=14-oct-2014 options=QR _ck=[0-9a-f]{10} sig=\"([A-Z0-9]{17})")))
      << line61;
  std::smatch rest;
  std::string line62 = help_text[62];
  ASSERT_TRUE(std::regex_match(line62, rest, std::regex(" ([A-Z0-9]{59})\""))) << line62;
  EXPECT_EQ(first[1].length() + rest[1].length(), 76);
}

TEST(HelpText, FixedLinesStandWhereTheyBelong) {
  EXPECT_STREQ(help_text[1], "");
  EXPECT_STREQ(help_text[17], " Vornale [rlm-licence-file|stdin-pipe] [/switches]");
  EXPECT_STREQ(help_text[60],
               " LICENSE widgets ab001 1.0 12-jan-2015 10 share=uh start=14-oct-2014");
  EXPECT_STREQ(help_text[81], " 6           Could not back-up original input file");
  EXPECT_STREQ(help_text[83], " Website: www.vornale.example");
  EXPECT_STREQ(help_text[84], "");
}

TEST(HelpText, PlatformLinesSpeakThePlatformsOwnShell) {
  struct Case {
    int line;
    const char* posix;
    const char* windows;
  } cases[] = {
      {2, " Console mode RLM licence (LIC) text file sorter utility",
       " Windows console mode RLM licence (LIC) text file sorter utility"},
      {21, " vornale my-rlm-licence.lic /q", " Vornale.exe my-rlm-licence.lic /q"},
      {22, " vornale my-rlm-licence.lic /list /file",
       " Vornale.exe my-rlm-licence.lic /list /file"},
      {23, " cat my-rlm-licence.lic | vornale /q", " type my-rlm-licence.lic | Vornale.exe /q"},
      {24, " cat my-rlm-licence.lic | vornale /q > sorted.lic",
       " type my-rlm-licence.lic | Vornale.exe /q > sorted.lic"},
      {25, " vornale /q   (paste or type details to the console and end with CTRL+D)",
       " Vornale.exe /q   (paste or type details to the console and end with CTRL+Z)"},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(kWindows ? c.windows : c.posix, help_text[c.line]) << c.line;
  }
}

}  // namespace
