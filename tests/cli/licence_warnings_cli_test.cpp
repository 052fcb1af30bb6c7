// Warnings of what a licence server reads otherwise than the file seems to say: a byte
// order mark, and header lines among the entries. They go where the run's other messages
// go, after the input is read and before anything else is said about it; /Q silences them
// and they never change the exit code.
#include <string>
#include <vector>

#include "tests/cli/cli_harness.h"

namespace {

const char kBom[] = "\xEF\xBB\xBF";

// The input has an empty line, which counts as a line as a check counts them.
const std::string kMisplaced =
    "HOST h 0a 5053\nISV acme\nLICENSE acme b 1\n\n  host other 1\nLICENSE acme a 1\n"
    "Daemon acme\n";
const std::string kMisplacedSorted =
    "HOST h 0a 5053\r\nISV acme\r\nLICENSE acme a 1\r\nDaemon acme\r\nLICENSE acme b 1\r\n"
    "  host other 1\r\n";

std::string misplaced_warnings(const std::string& name) {
  return "Warning: " + name +
         ":5: host line after the first LICENSE line belongs to the entry above it\n"
         "Warning: " +
         name + ":7: Daemon line after the first LICENSE line belongs to the entry above it\n";
}

std::string bom_warning(const std::string& name) {
  return "Warning: " + name +
         " starts with a UTF-8 byte order mark, which licence servers do not read\n";
}

struct WarningCase {
  const char* what;
  std::string file;  // site.lic's text; none when empty
  std::vector<std::string> args;
  std::string input;  // standard input
  int exit_code;
  bool on_standard_error;             // else on standard output
  std::vector<std::string> in_order;  // each found after the one before it
};

const WarningCase kCases[] = {
    {"rewrite",
     kMisplaced,
     {"site.lic"},
     "",
     0,
     false,
     {" * Processing ", misplaced_warnings("site.lic"), " * Completed succcessfully"}},
    {"text file",
     kMisplaced,
     {"/T", "site.lic"},
     "",
     0,
     false,
     {" * Processing ", misplaced_warnings("site.lic"), " * Completed succcessfully"}},
    {"keys listed first",
     kMisplaced,
     {"/LIST", "site.lic"},
     "",
     0,
     false,
     {" * Processing ", "b\n", "a\n", misplaced_warnings("site.lic"),
      " * Completed succcessfully"}},
    {"stream", "", {}, kMisplaced, 0, true, {misplaced_warnings("stdin"), " * Completed"}},
    {"check, before its finding",
     kMisplaced,
     {"/CHECK", "site.lic"},
     "",
     7,
     true,
     {misplaced_warnings("site.lic"), "site.lic:6: not in order"}},
    {"a byte order mark in a file",
     kBom + kMisplacedSorted,
     {"/CHECK", "site.lic"},
     "",
     0,
     true,
     {bom_warning("site.lic")}},
    {"a byte order mark on standard input",
     "",
     {},
     kBom + kMisplacedSorted,
     0,
     true,
     {bom_warning("stdin"), " * Completed"}},
};

using LicenceWarnings = CliTest;

TEST_F(LicenceWarnings, ComeWhereTheRunsMessagesGoBeforeAnythingElseAboutTheInput) {
  for (const WarningCase& c : kCases) {
    SCOPED_TRACE(c.what);
    if (!c.file.empty()) write("site.lic", c.file);
    RunResult result = run(c.args, c.input);
    EXPECT_EQ(c.exit_code, result.exit_code);
    const std::string& messages = c.on_standard_error ? result.errors : result.output;
    size_t from = 0;
    for (const std::string& text : c.in_order) {
      size_t at = messages.find(eol(text), from);
      ASSERT_NE(std::string::npos, at) << "no " << text << " after " << from << " in\n" << messages;
      from = at + eol(text).size();
    }
    std::string other = c.on_standard_error ? result.output : result.errors;
    EXPECT_EQ(std::string::npos, other.find("Warning: ")) << other;
  }
}

TEST_F(LicenceWarnings, StreamModeKeepsThemOffTheLicenceText) {
  RunResult result = run({}, kMisplaced);
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ(kMisplacedSorted, result.output);
}

TEST_F(LicenceWarnings, QuietRunsShowNone) {
  write("site.lic", kBom + kMisplaced);
  RunResult check = run({"/Q", "/CHECK", "site.lic"});
  EXPECT_EQ(7, check.exit_code);
  EXPECT_EQ(std::string::npos, check.errors.find("Warning: ")) << check.errors;
  RunResult rewrite = run({"/Q", "site.lic"});
  EXPECT_EQ(0, rewrite.exit_code);
  EXPECT_EQ("", rewrite.output);
  EXPECT_EQ("", rewrite.errors);
}

TEST_F(LicenceWarnings, EachOfSeveralFilesIsNamed) {
  write("a.lic", kBom + std::string("LICENSE a\n"));
  write("b.lic", "LICENSE b\nISV late\n");
  RunResult result = run({"/CHECK", "a.lic", "b.lic"});
  EXPECT_EQ(0, result.exit_code);
  size_t first = result.errors.find(eol(bom_warning("a.lic")));
  size_t second = result.errors.find(eol(
      "Warning: b.lic:2: ISV line after the first LICENSE line belongs to the entry above it\n"));
  EXPECT_NE(std::string::npos, first) << result.errors;
  EXPECT_NE(std::string::npos, second) << result.errors;
  EXPECT_LT(first, second) << result.errors;
}

TEST_F(LicenceWarnings, OnlyHeaderWordsAmongTheEntriesWarn) {
  const std::string quiet_lines[] = {
      "HOST h\nISV acme\nSERVER s\nDAEMON d\nLICENSE a\n",  // all in the header
      "LICENSE a\nHOSTNAME x\n",                            // another word
      "LICENSE a\n# ISV acme\n   #HOST h\n",                // comments
      "LICENSE a\n sig=\"ISV\"\n",                          // not the first word
      "LICENSE a\nISV=acme\n",                              // not a word of its own
  };
  for (const std::string& text : quiet_lines) {
    write("site.lic", text);
    RunResult result = run({"/CHECK", "site.lic"});
    EXPECT_EQ(0, result.exit_code) << text;
    EXPECT_EQ(std::string::npos, result.errors.find("Warning: ")) << text << result.errors;
  }
  const std::pair<std::string, std::string> warned[] = {
      {"LICENSE a\nserver x 1\n", "server"},
      {"LICENSE a\n\tISV\tacme\n", "ISV"},
      {"LICENSE a\nDAEMON\n", "DAEMON"},
  };
  for (const auto& [text, word] : warned) {
    write("site.lic", text);
    std::string expected =
        "site.lic:2: " + word + " line after the first LICENSE line belongs to the entry above it";
    EXPECT_NE(std::string::npos, run({"/CHECK", "site.lic"}).errors.find(expected)) << text;
  }
}

}  // namespace
