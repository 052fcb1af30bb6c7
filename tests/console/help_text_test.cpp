// The help text's shape and wording. Lines are found by what they say, never by where
// they stand, so that a line added to the text needs no test changed.
#include "console/help_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "console/version.h"
#include "run/exit_status.h"
#include "tests/cli/cli_harness.h"

namespace {

std::vector<std::string> help_lines() {
  return {help_text.begin(), help_text.end()};
}

// The lines of the block under `heading` and its underline, up to the next empty line.
std::vector<std::string> block(const std::string& heading) {
  std::vector<std::string> lines = help_lines();
  auto start = std::find(lines.begin(), lines.end(), heading);
  if (start == lines.end() || start + 1 == lines.end()) return {};
  auto end = std::find(start + 2, lines.end(), "");
  return {start + 2, end};
}

// Succeeds when every line of `expected` is in the help, in this order.
::testing::AssertionResult holds_in_order(const std::vector<std::string>& expected) {
  std::vector<std::string> lines = help_lines();
  auto from = lines.begin();
  for (const std::string& line : expected) {
    from = std::find(from, lines.end(), line);
    if (from == lines.end()) return ::testing::AssertionFailure() << "missing: \"" << line << "\"";
    ++from;
  }
  return ::testing::AssertionSuccess();
}

TEST(HelpText, EveryLineFitsOneRowOf79Columns) {
  ASSERT_GE(help_text.size(), 2u);
  for (const char* text : help_text) {
    ASSERT_NE(text, nullptr);
    std::string line = text;
    EXPECT_LE(line.size(), 79u) << line;
    // A TAB or a line end would move the cursor off its row; a trailing blank is not on
    // a terminal's screen as text, where the screen checks look for the line.
    EXPECT_EQ(line.find_first_of("\t\r\n"), std::string::npos) << line;
    EXPECT_TRUE(line.empty() || line.back() != ' ') << line;
  }
}

TEST(HelpText, TitleLineNamesTheVersionAfterElevenSpaces) {
  std::string title = help_text[0];
  EXPECT_EQ(title.rfind("           Vornale v" VORNALE_VERSION " ", 0), 0u);
  EXPECT_TRUE(std::regex_search(title, std::regex("\\d\\d-[A-Z][a-z][a-z]-\\d{4}$"))) << title;
}

TEST(HelpText, TitleFills65ColumnsAndTheTextEndsWithTheWebsite) {
  EXPECT_EQ(strlen(help_text[0]), 61 + strlen(VORNALE_VERSION));
  EXPECT_STREQ(help_text[help_text.size() - 2], " Website: www.vornale.example");
  EXPECT_STREQ(help_text.back(), "");
}

// The shell expands wildcards on POSIX, and the program on Windows.
TEST(HelpText, SaysThatWildcardsAreExpanded) {
  EXPECT_TRUE(
      holds_in_order({" Several files may be given; wildcards such as *.lic are expanded"}));
}

// The lines that say what the switches do today, in the order the help shows them.
TEST(HelpText, SaysWhatTheSwitchesDo) {
  EXPECT_TRUE(holds_in_order({
      " Vornale [rlm-licence-file ...|stdin-pipe] [/switches]",
      " /T               Write as single-line text-file output, TAB-delimited",
      "                  The file is written out as <infile-name>.txt",
      " /TAB             Accepted for compatibility; has no effect",
      "                  (the single-line output is always TAB-delimited)",
      " /FILE[:filename] List processed modules to a file",
      " /CHECK           Check that the entries are in order; write nothing",
      " /?, /H, --help   Show this help",
      " --version        Show the version",
  }));
}

// What a newcomer needs and the help once left out or got wrong, in both builds.
TEST(HelpText, SaysHowItIsReachedAndWhatTheRunTakesAndMakes) {
  const struct {
    const char* what;
    std::vector<std::string> lines;
  } cases[] = {
      {"how the help is reached", {" /?, /H, --help   Show this help"}},
      {"at most 30 files",
       {" Several files may be given; wildcards such as *.lic are expanded",
        " At most 30 files are taken, the files that wildcards match included"}},
      {"the module key",
       {" /LIST            Write a module-list to the console (stdout)",
        "                  Each entry's module key: the product name, the third word",
        "                  of its LICENSE line (after LICENSE and the ISV name)"}},
      {"/LIST in stream mode",
       {"                  the keys then share stdout with the sorted licence text,"}},
      {"the default list name",
       {"                  The default filename is the input file's name without its",
        "                  extension, then -list.txt (site.lic: site-list.txt)"}},
      {"what a check reports and where",
       {"                  Messages go to stderr; each file out of order is named as",
        "                  file:line: not in order: sorts before the entry at line n"}},
      {"what a check leaves to a rewrite",
       {"                  Only the order is tested: a rewrite would still end each",
        "                  line in CR LF and drop empty lines. Line ends are not"}},
      {"the sample's keys", {" Its module keys, which /LIST writes, are ab001 and ab002"}},
  };
  for (const auto& c : cases) EXPECT_TRUE(holds_in_order(c.lines)) << c.what;
  std::vector<std::string> lines = help_lines();
  EXPECT_EQ(std::find(lines.begin(), lines.end(),
                      "                  The default filename is <input-file>-list.txt"),
            lines.end());
}

// A switch's description starts in column 19, after its name; a name too long for that
// column stands alone, and its description follows on the next line.
TEST(HelpText, SwitchDescriptionsShareOneColumn) {
  const std::string kIndent(18, ' ');
  std::vector<std::string> switches = block(" Switches");
  ASSERT_FALSE(switches.empty());
  for (size_t i = 0; i < switches.size(); i++) {
    const std::string& line = switches[i];
    bool names_a_switch = line.rfind(" /", 0) == 0 || line.rfind(" -", 0) == 0;
    EXPECT_TRUE(names_a_switch || line.rfind(kIndent, 0) == 0) << line;
    if (line.size() <= kIndent.size()) {
      ASSERT_LT(i + 1, switches.size()) << line;
      EXPECT_EQ(switches[i + 1].rfind(kIndent, 0), 0u) << switches[i + 1];
    } else {
      EXPECT_EQ(line[17], ' ') << line;
      EXPECT_NE(line[18], ' ') << line;
    }
  }
}

// One line for each exit code, the code in column 2 and its meaning in column 14.
TEST(HelpText, ErrorlevelsListEveryExitCodeInOrder) {
  std::vector<std::string> levels = block(" Errorlevel Returns");
  ASSERT_EQ(levels.size(), size_t{kNotInOrder} + 1);
  for (int code = kSuccess; code <= kNotInOrder; code++) {
    const std::string& line = levels[code];
    ASSERT_GT(line.size(), 13u) << line;
    EXPECT_EQ(line[1], '0' + code) << line;
    EXPECT_EQ(line.find_first_not_of(' ', 2), 13u) << line;
  }
  EXPECT_EQ(levels[kNotInOrder], " 7           A file is not in order (/CHECK)");
}

TEST(HelpText, SampleLicenceContinuesWithChecksumAndA76CharacterSignature) {
  std::vector<std::string> lines = help_lines();
  auto sample = std::find(lines.begin(), lines.end(),
                          " LICENSE widgets ab001 1.0 12-jan-2015 10 share=uh start=14-oct-2014");
  ASSERT_GE(std::distance(sample, lines.end()), 3);  // the line and its two continuations
  std::smatch first;
  ASSERT_TRUE(std::regex_match(
      sample[1], first,
      std::regex(" issued=14-oct-2014 options=QR _ck=[0-9a-f]{10} sig=\"([A-Z0-9]{17})")))
      << sample[1];
  std::smatch rest;
  ASSERT_TRUE(std::regex_match(sample[2], rest, std::regex(" ([A-Z0-9]{59})\""))) << sample[2];
  EXPECT_EQ(first[1].length() + rest[1].length(), 76);
}

TEST(HelpText, PlatformLinesSpeakThePlatformsOwnShell) {
  struct Case {
    const char* posix;
    const char* windows;
  } cases[] = {
      {" Console mode RLM licence (LIC) text file sorter utility",
       " Windows console mode RLM licence (LIC) text file sorter utility"},
      {" vornale my-rlm-licence.lic /q", " Vornale.exe my-rlm-licence.lic /q"},
      {" vornale my-rlm-licence.lic /list /file", " Vornale.exe my-rlm-licence.lic /list /file"},
      {" cat my-rlm-licence.lic | vornale /q", " type my-rlm-licence.lic | Vornale.exe /q"},
      {" cat my-rlm-licence.lic | vornale /q > sorted.lic",
       " type my-rlm-licence.lic | Vornale.exe /q > sorted.lic"},
      {" vornale /q   (paste or type details to the console and end with CTRL+D)",
       " Vornale.exe /q   (paste or type details to the console and end with CTRL+Z)"},
  };
  std::vector<std::string> own, other;
  for (const Case& c : cases) {
    own.push_back(kWindows ? c.windows : c.posix);
    other.push_back(kWindows ? c.posix : c.windows);
  }
  EXPECT_TRUE(holds_in_order(own));
  std::vector<std::string> lines = help_lines();
  for (const std::string& line : other)
    EXPECT_EQ(std::find(lines.begin(), lines.end(), line), lines.end()) << line;
}

}  // namespace
