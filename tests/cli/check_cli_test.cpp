// /CHECK: the order tested as the sort would make it, nothing written, and the first line
// where the order breaks named for each input out of order.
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
  std::string errors;  // exactly, in the platform's line ends
};

const std::string kSorted = "HOST h\r\nLICENSE a x\r\n sig=1\r\nLICENSE b x\r\n";
const std::string kUnsorted = "HOST h\n\nLICENSE b x\n sig=2\n\nLICENSE a x\n";

TEST_F(CheckCli, NamesTheFirstLineOutOfOrderAndWritesNothing) {
  const CheckCase cases[] = {
      {"a sorted file", {{"s.lic", kSorted}}, {"/Q", "/CHECK", "s.lic"}, "", 0, "", ""},
      // Lines count as the reader splits them, empty ones included.
      {"an unsorted file",
       {{"u.lic", kUnsorted}},
       {"/Q", "/CHECK", "u.lic"},
       "",
       7,
       "u.lic: not in order at line 6\n",
       ""},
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
       "c.lic: not in order at line 2\n",
       ""},
      {"continuation lines decide between equal LICENSE lines",
       {{"k.lic", "LICENSE a x\n zz\nLICENSE a x\n yy\n"}},
       {"/Q", "/check", "k.lic"},
       "",
       7,
       "k.lic: not in order at line 3\n",
       ""},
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
       "r.lic: not in order at line 3\n",
       ""},
      {"every file is checked and every one out of order named",
       {{"a.lic", kUnsorted}, {"b.lic", kSorted}, {"c.lic", "LICENSE z\nLICENSE y\n"}},
       {"/Q", "/CHECK", "a.lic", "b.lic", "c.lic"},
       "",
       7,
       "a.lic: not in order at line 6\nc.lic: not in order at line 2\n",
       ""},
      {"standard input in order", {}, {"/Q", "/CHECK"}, kSorted, 0, "", ""},
      {"standard input out of order: standard output holds only the /LIST keys",
       {},
       {"/Q", "/CHECK", "/LIST"},
       "LICENSE abc wid02 1.0\nLICENSE abc wid01 1.0\n",
       7,
       "wid02\nwid01\n",
       "stdin: not in order at line 2\n"},
      {"a file that is missing ends the run before any file is read",
       {{"u.lic", kUnsorted}},
       {"/Q", "/CHECK", "u.lic", "gone.lic"},
       "",
       2,
       "Error: Input file GONE not found or can't be opened\n",
       ""},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.why);
    for (const std::string& name : files()) std::remove(path(name).c_str());
    for (const auto& [name, text] : c.files) write(name, text);
    RunResult result = run(c.args, c.input);
    std::string output = c.output;
    size_t gone = output.find("GONE");
    if (gone != std::string::npos) output.replace(gone, 4, path("gone.lic"));
    EXPECT_EQ(c.exit_code, result.exit_code);
    EXPECT_EQ(eol(output), result.output);
    EXPECT_EQ(eol(c.errors), result.errors);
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

// Without /Q a check shows the banner and each file's progress line, as a sort does, but
// no completion line: nothing was written.
TEST_F(CheckCli, ProgressComesAsInASortWithoutTheCompletionLine) {
  write("s.lic", kSorted);
  RunResult result = run({"/CHECK", "s.lic"});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_NE(std::string::npos, result.output.find(" * Processing " + path("s.lic") + " ..."));
  EXPECT_EQ(std::string::npos, result.output.find("Completed"));
  EXPECT_EQ((Files{{"s.lic", kSorted}}), contents());
}

}  // namespace
