// Comment lines in real licence files: a run of them describes the licence below it and
// moves with it in every mode, a run above the first licence stays a comment on the file
// unless every licence has its own, and a run after the last licence closes the file.
#include <string>
#include <vector>

#include "tests/cli/cli_harness.h"
#include "tests/licence/licence_model.h"

namespace {

// Ends every line with CR LF, the last included: the form in which the program writes licences,
// whatever line ends it read.
std::string crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string lf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// One input and what each mode makes of it. The input is written to site.lic, so a finding has to
// start with that name; its line numbers count comments and empty lines too.
struct CommentCase {
  const char* what;
  std::string input;
  std::string sorted;       // the rewrite and the stream, CR LF
  // Each line of an entry, the last included, is followed by a tab: "LICENSE b 1", "# note", "
  // sig=b" become "LICENSE b 1\t# note\t sig=b\t". Header lines and the comments above a licence
  // keep lines of their own, with no tab.
  std::string single_line;  // /T
  const char* finding;      // what a check of site.lic says; "" when in order
};

// The layout that the licence manager's documentation shows.
const std::string kDocumented = lf({
    "#",
    "# Licenses served by host gt2",
    "#",
    "HOST gt2 0000a74f88ce 5053",
    "ISV acme",
    "#",
    "# v4.0 license (5 additional seats)",
    "#",
    "LICENSE acme joe 4.0 permanent 5 _ck=3b1efcd48c",
    "sig=\"60P045145JSKEJSR48V3GXCX29S8TM5TKE91TS022HW0XAEEWH82DRTCJB830AWEV62MUE2N7C\"",
    "#",
    "# Original license for v3.0 (10 seats)",
    "#",
    "LICENSE acme joe 3.0 permanent 10 _ck=f81efcf79a",
    "sig=\"60PG451KTXVQ0WYBX785XAKTDKUCHB7T683Y2MG22M088S8UAFR0VKPMFGPKH4XW4H5QQ8JSFFJG\"",
    "# end of licences",
});

// The cases pin where a run of comments belongs. Above HOST it stays on top; with no header, "#
// b's" moves with LICENSE b because LICENSE a has a comment too, whereas "# site file" stays put
// as the second licence has none. Comment text has no say in the order: "# Z last" comes before "#
// A first" because LICENSE a sorts before LICENSE b. Entries that differ only in letter case, "x
// 1" and "X 1", stay in input order, each under its own comment. Empty lines are dropped from the
// output.
const CommentCase kCases[] = {
    {"the documented layout", kDocumented,
     crlf({"#", "# Licenses served by host gt2", "#", "HOST gt2 0000a74f88ce 5053", "ISV acme", "#",
           "# Original license for v3.0 (10 seats)", "#",
           "LICENSE acme joe 3.0 permanent 10 _ck=f81efcf79a",
           "sig=\"60PG451KTXVQ0WYBX785XAKTDKUCHB7T683Y2MG22M088S8UAFR0VKPMFGPKH4XW4H5QQ8JSFFJG\"",
           "#", "# v4.0 license (5 additional seats)", "#",
           "LICENSE acme joe 4.0 permanent 5 _ck=3b1efcd48c",
           "sig=\"60P045145JSKEJSR48V3GXCX29S8TM5TKE91TS022HW0XAEEWH82DRTCJB830AWEV62MUE2N7C\"",
           "# end of licences"}),
     crlf({"#", "# Licenses served by host gt2", "#", "HOST gt2 0000a74f88ce 5053", "ISV acme", "#",
           "# Original license for v3.0 (10 seats)", "#",
           "LICENSE acme joe 3.0 permanent 10 _ck=f81efcf79a\t"
           "sig=\"60PG451KTXVQ0WYBX785XAKTDKUCHB7T683Y2MG22M088S8UAFR0VKPMFGPKH4XW4H5QQ8JSFFJG\"\t",
           "#", "# v4.0 license (5 additional seats)", "#",
           "LICENSE acme joe 4.0 permanent 5 _ck=3b1efcd48c\t"
           "sig=\"60P045145JSKEJSR48V3GXCX29S8TM5TKE91TS022HW0XAEEWH82DRTCJB830AWEV62MUE2N7C\"\t",
           "# end of licences"}),
     "site.lic:14: not in order: sorts before the entry at line 9\n"},
    {"a comment above each licence and no header", lf({"# b's", "LICENSE b", "# a's", "LICENSE a"}),
     crlf({"# a's", "LICENSE a", "# b's", "LICENSE b"}),
     crlf({"# a's", "LICENSE a\t", "# b's", "LICENSE b\t"}),
     "site.lic:4: not in order: sorts before the entry at line 2\n"},
    {"a comment on the file and none on the licences",
     lf({"# site file", "LICENSE b 1", "LICENSE a 1"}),
     crlf({"# site file", "LICENSE a 1", "LICENSE b 1"}),
     crlf({"# site file", "LICENSE a 1\t", "LICENSE b 1\t"}),
     "site.lic:3: not in order: sorts before the entry at line 2\n"},
    {"an opening comment above HOST",
     lf({"# top", "HOST h", "# b's", "LICENSE b", "# a's", "LICENSE a"}),
     crlf({"# top", "HOST h", "# a's", "LICENSE a", "# b's", "LICENSE b"}),
     crlf({"# top", "HOST h", "# a's", "LICENSE a\t", "# b's", "LICENSE b\t"}),
     "site.lic:6: not in order: sorts before the entry at line 4\n"},
    {"a closing comment", lf({"HOST h", "LICENSE b", "LICENSE a", "# end", "# really"}),
     crlf({"HOST h", "LICENSE a", "LICENSE b", "# end", "# really"}),
     crlf({"HOST h", "LICENSE a\t", "LICENSE b\t", "# end", "# really"}),
     "site.lic:3: not in order: sorts before the entry at line 2\n"},
    {"a comment inside an entry, before its continuation line",
     lf({"HOST h", "LICENSE b 1", "# note", " sig=b", "LICENSE a 1", " sig=a"}),
     crlf({"HOST h", "LICENSE a 1", " sig=a", "LICENSE b 1", "# note", " sig=b"}),
     crlf({"HOST h", "LICENSE a 1\t sig=a\t", "LICENSE b 1\t# note\t sig=b\t"}),
     "site.lic:5: not in order: sorts before the entry at line 2\n"},
    {"comments that would sort the other way",
     lf({"HOST h", "# A first", "LICENSE b", "# Z last", "LICENSE a"}),
     crlf({"HOST h", "# Z last", "LICENSE a", "# A first", "LICENSE b"}),
     crlf({"HOST h", "# Z last", "LICENSE a\t", "# A first", "LICENSE b\t"}),
     "site.lic:5: not in order: sorts before the entry at line 3\n"},
    {"indented comments, empty lines before their licence",
     lf({"HOST h", "  # b's", "", "LICENSE b", "\t# a's", "", "", "LICENSE a"}),
     crlf({"HOST h", "\t# a's", "LICENSE a", "  # b's", "LICENSE b"}),
     crlf({"HOST h", "\t# a's", "LICENSE a\t", "  # b's", "LICENSE b\t"}),
     "site.lic:8: not in order: sorts before the entry at line 4\n"},
    {"equal entries, each with its own comment",
     lf({"# one", "LICENSE x 1", "# two", "license X 1", "# zero", "LICENSE a"}),
     crlf({"# zero", "LICENSE a", "# one", "LICENSE x 1", "# two", "license X 1"}),
     crlf({"# zero", "LICENSE a\t", "# one", "LICENSE x 1\t", "# two", "license X 1\t"}),
     "site.lic:6: not in order: sorts before the entry at line 4\n"},
    {"carriage returns alone as line ends", "# b's\rLICENSE b\r# a's\rLICENSE a\r# end",
     crlf({"# a's", "LICENSE a", "# b's", "LICENSE b", "# end"}),
     crlf({"# a's", "LICENSE a\t", "# b's", "LICENSE b\t", "# end"}),
     "site.lic:4: not in order: sorts before the entry at line 2\n"},
    {"comments in order already", lf({"HOST h", "# a's", "LICENSE a", "# b's", "LICENSE b"}),
     crlf({"HOST h", "# a's", "LICENSE a", "# b's", "LICENSE b"}),
     crlf({"HOST h", "# a's", "LICENSE a\t", "# b's", "LICENSE b\t"}), ""},
};

using CommentsCli = CliTest;

// The check and /T must come before the plain run: that one rewrites site.lic in order, and they
// would no longer meet the input as given.
TEST_F(CommentsCli, CommentsStayWithTheLicenceBelowThemInEveryMode) {
  for (const CommentCase& c : kCases) {
    SCOPED_TRACE(c.what);
    write("site.lic", c.input);
    RunResult check = run({"/Q", "/CHECK", "site.lic"});
    // An empty finding stands for a file in order: exit code 0 and nothing on standard error.
    EXPECT_EQ(*c.finding ? 7 : 0, check.exit_code);
    EXPECT_EQ(eol(c.finding), check.errors);

    RunResult stream = run({"/Q"}, c.input);
    EXPECT_EQ(0, stream.exit_code);
    // No eol() here, unlike for the messages: sorted text has CR LF on every platform.
    EXPECT_EQ(c.sorted, stream.output);
    // Kept in input order, nothing moves.
    EXPECT_EQ(crlf(text_lines(c.input)), run({"/Q", "/NOSORT"}, c.input).output);

    EXPECT_EQ(0, run({"/Q", "/T", "site.lic"}).exit_code);
    EXPECT_EQ(c.single_line, read("site.txt"));
    EXPECT_EQ(0, run({"/Q", "site.lic"}).exit_code);
    EXPECT_EQ(c.sorted, read("site.lic"));

    // The sorted text is in order and sorts to itself.
    EXPECT_EQ(0, run({"/Q", "/CHECK", "site.lic"}).exit_code);
    // Sorting again shows that comments still belong where they did: "# a's", now the first line
    // of a file without a header, must not turn into a comment on the file.
    EXPECT_EQ(0, run({"/Q", "site.lic"}).exit_code);
    EXPECT_EQ(c.sorted, read("site.lic"));
  }
}

// Run without /Q, which would leave out the completion line. The 16 input lines come to 14: each
// of the two sig lines joins its LICENSE line, while the ten comment lines, HOST and ISV are
// written and counted one by one.
TEST_F(CommentsCli, TextOutputCountsTheCommentLinesItWrites) {
  write("site.lic", kDocumented);
  RunResult result = run({"/T", "site.lic"});
  EXPECT_EQ(0, result.exit_code);
  std::string done = eol(" * Completed succcessfully - 14 line(s) written\n");
  // With a shorter output the subtraction below would wrap around and substr would throw.
  ASSERT_GE(result.output.size(), done.size());
  EXPECT_EQ(done, result.output.substr(result.output.size() - done.size()));
}

// The list of modules takes the LICENSE lines' keys, whatever comments lie above them.
TEST_F(CommentsCli, TheModuleListSkipsTheComments) {
  write("site.lic", kDocumented);
  EXPECT_EQ(0, run({"/Q", "/FILE:mods.txt", "site.lic"}).exit_code);
  std::string list = read("mods.txt");
  EXPECT_NE(std::string::npos, list.find("joe")) << list;
  // The list's heading holds the input's full path, so this also needs a folder path without '#';
  // SetUp replaces that character in test names.
  EXPECT_EQ(std::string::npos, list.find('#')) << list;
}

}  // namespace
