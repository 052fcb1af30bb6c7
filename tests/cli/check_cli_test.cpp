// /CHECK: the order tested as the sort would make it, nothing written, and the first line
// where the order breaks named for each input out of order.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tests/cli/cli_harness.h"

namespace {

using Files = std::map<std::string, std::string>;

class CheckCli : public CliTest {
 protected:
  Files contents() const {
    Files all;
    for (const std::string& name : files()) all[name] = read(name);
    return all;
  }
};

struct CheckCase {
  const char* why;
  Files files;
  std::vector<std::string> args;
  std::string input;  // standard input
  int exit_code;
  std::string output;  // exactly, in the platform's line ends
  std::string errors;  // exactly, in the platform's line ends; GONE: gone.lic's full path
};

const std::string kSorted = "HOST h\r\nLICENSE a x\r\n sig=1\r\nLICENSE b x\r\n";
const std::string kUnsorted = "HOST h\n\nLICENSE b x\n sig=2\n\nLICENSE a x\n";

// Line `number` of `text` (counting from 1), split as the reader splits: at LF, CR LF or
// a lone CR.
std::string line_of(const std::string& text, long number) {
  long line = 1;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); i++) {
    if (text[i] != '\n' && text[i] != '\r') continue;
    if (line == number) return text.substr(start, i - start);
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') i++;
    line++;
    start = i + 1;
  }
  return line == number ? text.substr(start) : "";
}

bool is_licence_line(const std::string& line) {
  return line.compare(0, 8, "LICENSE ") == 0;
}

// Both lines that a finding names are LICENSE lines of the input it names, and the
// first is the later one.
void expect_finding_names_licence_lines(const std::string& finding, const std::string& input) {
  long line = 0, ahead = 0;
  size_t colon = finding.find(':');
  ASSERT_NE(std::string::npos, colon) << finding;
  ASSERT_EQ(1, sscanf(finding.c_str() + colon, ":%ld:", &line)) << finding;
  size_t at = finding.rfind("line ");
  ASSERT_NE(std::string::npos, at) << finding;
  ASSERT_EQ(1, sscanf(finding.c_str() + at, "line %ld", &ahead)) << finding;
  EXPECT_LT(ahead, line) << finding;
  EXPECT_TRUE(is_licence_line(line_of(input, line))) << finding;
  EXPECT_TRUE(is_licence_line(line_of(input, ahead))) << finding;
}

// Each finding of `errors` (one a line) against the input it names.
void expect_findings_name_licence_lines(const std::string& errors, const Files& files,
                                        const std::string& input) {
  size_t start = 0;
  for (size_t end; (end = errors.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string finding = errors.substr(start, end - start);
    if (finding.find(": not in order: ") == std::string::npos) continue;
    std::string name = finding.substr(0, finding.find(':'));
    expect_finding_names_licence_lines(finding, name == "stdin" ? input : files.at(name));
  }
}

TEST_F(CheckCli, NamesTheFirstLineOutOfOrderOnStandardErrorAndWritesNothing) {
  const CheckCase cases[] = {
      {"a sorted file", {{"s.lic", kSorted}}, {"/Q", "/CHECK", "s.lic"}, "", 0, "", ""},
      // Lines count as the reader splits them, empty ones included.
      {"an unsorted file",
       {{"u.lic", kUnsorted}},
       {"/Q", "/CHECK", "u.lic"},
       "",
       7,
       "",
       "u.lic:6: not in order: sorts before the entry at line 3\n"},
      {"equal entries in either order",
       {{"t.lic", "LICENSE a x\nLICENSE A X\nLICENSE a x\n"}},
       {"/Q", "-check", "t.lic"},
       "",
       0,
       "",
       ""},
      {"entries that differ in letter case only",
       {{"c.lic", "LICENSE B x\nLICENSE a x\n"}},
       {"/Q", "--check", "c.lic"},
       "",
       7,
       "",
       "c.lic:2: not in order: sorts before the entry at line 1\n"},
      {"continuation lines decide between equal LICENSE lines",
       {{"k.lic", "LICENSE a x\n zz\nLICENSE a x\n yy\n"}},
       {"/Q", "/check", "k.lic"},
       "",
       7,
       "",
       "k.lic:3: not in order: sorts before the entry at line 1\n"},
      {"the entry ahead is the one just before, not the first",
       {{"m.lic", "HOST h\nLICENSE a x\n s\nLICENSE c x\n\n s\nLICENSE b x\nLICENSE a y\n"}},
       {"/Q", "/CHECK", "m.lic"},
       "",
       7,
       "",
       "m.lic:7: not in order: sorts before the entry at line 4\n"},
      {"a shorter LICENSE line sorts first",
       {{"p.lic", "LICENSE a x\n s\nLICENSE a x y\n"}},
       {"/Q", "/CHECK", "p.lic"},
       "",
       0,
       "",
       ""},
      {"an empty file", {{"e.lic", ""}}, {"/Q", "/CHECK", "e.lic"}, "", 0, "", ""},
      {"a header only", {{"h.lic", "HOST h\nISV abc\n"}}, {"/Q", "/CHECK", "h.lic"}, "", 0, "", ""},
      {"lines ended by lone carriage returns",
       {{"r.lic", "HOST h\rLICENSE b\rLICENSE a\r"}},
       {"/Q", "/CHECK", "r.lic"},
       "",
       7,
       "",
       "r.lic:3: not in order: sorts before the entry at line 2\n"},
      {"every file is checked and every one out of order named",
       {{"a.lic", kUnsorted}, {"b.lic", kSorted}, {"c.lic", "LICENSE z\r\nLICENSE y\r\n"}},
       {"/Q", "/CHECK", "a.lic", "b.lic", "c.lic"},
       "",
       7,
       "",
       "a.lic:6: not in order: sorts before the entry at line 3\n"
       "c.lic:2: not in order: sorts before the entry at line 1\n"},
      {"standard input in order", {}, {"/Q", "/CHECK"}, kSorted, 0, "", ""},
      {"standard input out of order: standard output holds only the /LIST keys",
       {},
       {"/Q", "/CHECK", "/LIST"},
       "LICENSE abc wid02 1.0\nLICENSE abc wid01 1.0\n",
       7,
       "wid02\nwid01\n",
       "stdin:2: not in order: sorts before the entry at line 1\n"},
      {"a file out of order with /LIST: the keys alone on standard output",
       {{"l.lic", "HOST h\nLICENSE widgets wid02 1.0\nLICENSE widgets wid01 1.0\n"}},
       {"/Q", "/CHECK", "/LIST", "l.lic"},
       "",
       7,
       "wid02\nwid01\n",
       "l.lic:3: not in order: sorts before the entry at line 2\n"},
      {"a file that is missing ends the run before any file is read",
       {{"u.lic", kUnsorted}},
       {"/Q", "/CHECK", "u.lic", "gone.lic"},
       "",
       2,
       "",
       "Error: Input file GONE not found or can't be opened\n"},
      {"'--' ends the switches: a file named like a switch is checked",
       {{"-bad.lic", kUnsorted}},
       {"--check", "/Q", "--", "-bad.lic"},
       "",
       7,
       "",
       "-bad.lic:6: not in order: sorts before the entry at line 3\n"},
      {"after '--' a name like --version is a file too",
       {{"--version", kUnsorted}, {"s.lic", kSorted}},
       {"/Q", "--check", "s.lic", "--", "--version"},
       "",
       7,
       "",
       "--version:6: not in order: sorts before the entry at line 3\n"},
      {"without '--' a name that starts with '-' is an unknown switch",
       {{"-bad.lic", kUnsorted}},
       {"/Q", "--check", "-bad.lic"},
       kSorted,
       0,
       "",
       "Warning: Unknown switch -bad.lic ignored\n"},
      {"a switch that writes is refused on standard error",
       {{"u.lic", kUnsorted}},
       {"/CHECK", "/T", "u.lic"},
       "",
       1,
       "",
       "Error: /CHECK can't be used with /T\n"},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.why);
    for (const std::string& name : files()) std::remove(path(name).c_str());
    for (const auto& [name, text] : c.files) write(name, text);
    RunResult result = run(c.args, c.input);
    std::string errors = c.errors;
    size_t gone = errors.find("GONE");
    if (gone != std::string::npos) errors.replace(gone, 4, path("gone.lic"));
    EXPECT_EQ(c.exit_code, result.exit_code);
    EXPECT_EQ(eol(c.output), result.output);
    EXPECT_EQ(eol(errors), result.errors);
    expect_findings_name_licence_lines(c.errors, c.files, c.input);
    EXPECT_EQ(c.files, contents());
  }
}

TEST_F(CheckCli, SwitchesThatWriteOrKeepTheOrderAreRefusedBeforeAnythingIsRead) {
  const struct {
    std::vector<std::string> args;
    std::string conflict;  // as typed
  } cases[] = {
      {{"/CHECK", "s.lic", "/T"}, "/T"},
      {{"-nosort", "/CHECK", "s.lic"}, "-nosort"},
      {{"s.lic", "--check", "-FILE:mods.txt"}, "-FILE:mods.txt"},
      {{"/check", "-file"}, "-file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.conflict);
    write("s.lic", kUnsorted);
    RunResult result = run(c.args, kUnsorted);
    EXPECT_EQ(1, result.exit_code);
    EXPECT_EQ(eol("Error: /CHECK can't be used with " + c.conflict + "\n"),
              result.output + result.errors);
    EXPECT_EQ((Files{{"s.lic", kUnsorted}}), contents());
  }
}

// Without /Q a check shows the banner, its "Checking" line and each file's progress line,
// as a sort does, but no completion line: nothing was written. All of it goes to standard
// error, with the /DEBUG trace: standard output is left to the /LIST keys.
TEST_F(CheckCli, BannerProgressAndTraceGoToStandardError) {
  write("s.lic", kSorted);
  const std::vector<std::string> runs[] = {{"/CHECK", "s.lic"}, {"/CHECK"}};
  for (const std::vector<std::string>& args : runs) {
    RunResult result = run(args, kSorted);
    EXPECT_EQ(0, result.exit_code);
    EXPECT_EQ("", result.output);
    EXPECT_NE(std::string::npos, result.errors.find(" Vornale v"));
    EXPECT_NE(std::string::npos,
              result.errors.find(eol(" * Checking RLM licence: use Vornale /? for help")));
    EXPECT_EQ(std::string::npos, result.errors.find("Sorting"));
    EXPECT_EQ(std::string::npos, result.errors.find("Completed"));
    EXPECT_EQ(std::string::npos, result.errors.find('\x1b'));
  }
  RunResult result = run({"/CHECK", "s.lic"});
  EXPECT_NE(std::string::npos, result.errors.find(" * Processing " + path("s.lic") + " ..."));
  result = run({"/Q", "/CHECK", "/LIST", "/DEBUG", "s.lic"});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ(eol("x\nx\n"), result.output);  // the products of "LICENSE a x" and "LICENSE b x"
  EXPECT_NE(std::string::npos, result.errors.find("Sorting 2 line(s)"));
  EXPECT_EQ((Files{{"s.lic", kSorted}}), contents());
}

// A check writes nothing, so the limit of a sorting run does not hold: every file of a
// repository's commit is checked in one run, and each one out of order named.
TEST_F(CheckCli, ACheckTakesAnyNumberOfFiles) {
  std::vector<std::string> args = {"/Q", "--check", "--"};
  for (int i = 1; i <= 75; i++) {
    args.push_back("lic" + std::to_string(i) + ".lic");
    write(args.back(), i == 75 ? kUnsorted : kSorted);
  }
  RunResult checked = run(args);
  EXPECT_EQ(7, checked.exit_code);
  EXPECT_EQ("", checked.output);
  EXPECT_EQ(eol("lic75.lic:6: not in order: sorts before the entry at line 3\n"), checked.errors);

  args.erase(args.begin() + 1);  // the same files sorted: more than a run that writes takes
  RunResult refused = run(args);
  EXPECT_EQ(1, refused.exit_code);
  EXPECT_EQ(eol("Error: Too many parameters: use Vornale /? for help and information\n"),
            refused.output);
  EXPECT_EQ(kUnsorted, read("lic75.lic"));
  EXPECT_FALSE(exists("lic1.bak"));
}

}  // namespace
