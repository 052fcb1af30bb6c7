// Whole sorting runs of the built program: the three output modes, backups, the module
// list file and the exit codes.
#include <cctype>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "tests/cli/cli_harness.h"
#include "tests/licence/licence_model.h"

namespace {

// Lines joined with CR LF, the last one included.
std::string crlf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

const std::string kUnsorted = crlf({
    "HOST demo 0a1b2c3d4e5f 5053",
    "ISV widgets",
    "LICENSE widgets wid07 2.1 31-dec-2027 5",
    " issued=01-jan-2026 sig=\"AAA\"",
    "license Gadgets gd100 3.0 permanent",
    " sig=\"BBB\"",
    "LICENSE widgets AB002 1.0 12-jan-2027 10",
    " _ck=1b sig=\"CCC\"",
});
const std::string kSorted = crlf({
    "HOST demo 0a1b2c3d4e5f 5053",
    "ISV widgets",
    "license Gadgets gd100 3.0 permanent",
    " sig=\"BBB\"",
    "LICENSE widgets AB002 1.0 12-jan-2027 10",
    " _ck=1b sig=\"CCC\"",
    "LICENSE widgets wid07 2.1 31-dec-2027 5",
    " issued=01-jan-2026 sig=\"AAA\"",
});
const std::string kSingleLine = crlf({
    "HOST demo 0a1b2c3d4e5f 5053",
    "ISV widgets",
    "license Gadgets gd100 3.0 permanent\t sig=\"BBB\"\t",
    "LICENSE widgets AB002 1.0 12-jan-2027 10\t _ck=1b sig=\"CCC\"\t",
    "LICENSE widgets wid07 2.1 31-dec-2027 5\t issued=01-jan-2026 sig=\"AAA\"\t",
});

using SortingCli = CliTest;

TEST_F(SortingCli, RewriteSortsTheEntriesAndKeepsTheOriginalAsBackup) {
  write("site.lic", kUnsorted);
  write("site.bak", "an older backup");
  RunResult result = run({"site.lic", "/Q"});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ("", result.output);
  EXPECT_EQ(kSorted, read("site.lic"));
  EXPECT_EQ(kUnsorted, read("site.bak"));
  EXPECT_EQ((std::vector<std::string>{"site.bak", "site.lic"}), files());
}

TEST_F(SortingCli, RewriteReportsProgressAndCompletion) {
  write("site.lic", kUnsorted);
  std::string out = run({"site.lic"}).output;
  std::string tail =
      eol(" * Sorting RLM licence: use Vornale /? for help and information\n"
          " * Processing " +
          path("site.lic") +
          " ...\n"
          " * Completed succcessfully - 3 licence module(s) read, 3 written\n");
  ASSERT_GE(out.size(), tail.size());
  EXPECT_EQ(tail, out.substr(out.size() - tail.size()));
}

TEST_F(SortingCli, TextOutputWritesOneLinePerEntryAndBacksUpTheOldText) {
  write("site.lic", kUnsorted);
  write("site.txt", "previous text");
  write("site.bak", "an older backup");
  RunResult result = run({"/T", "site.lic"});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ(kSingleLine, read("site.txt"));
  EXPECT_EQ("previous text", read("site.bak"));
  EXPECT_EQ(kUnsorted, read("site.lic"));
  std::string done = eol(" * Completed succcessfully - 5 line(s) written\n");
  EXPECT_EQ(done, result.output.substr(result.output.size() - done.size()));
}

// The backup may be the only record of the licence's original order: with nothing to
// back up, it stays.
TEST_F(SortingCli, TextOutputWithoutAnEarlierTextLeavesTheBackupAlone) {
  write("site.lic", kUnsorted);
  write("site.bak", "an older backup");
  EXPECT_EQ(0, run({"-t", "-q", "site.lic"}).exit_code);
  EXPECT_EQ((std::vector<std::string>{"site.bak", "site.lic", "site.txt"}), files());
  EXPECT_EQ("an older backup", read("site.bak"));
}

TEST_F(SortingCli, StreamModeWritesTheSortedTextToStandardOutput) {
  // /T has no effect on a stream; licence lines end in CR LF on every platform.
  RunResult quiet = run({"/Q", "/T"}, kUnsorted);
  EXPECT_EQ(0, quiet.exit_code);
  EXPECT_EQ(kSorted, quiet.output);
  EXPECT_EQ(std::vector<std::string>{}, files());
}

TEST_F(SortingCli, ListPrintsTheKeysWhileReadingAheadOfTheText) {
  RunResult result = run({"/Q", "/LIST"}, kUnsorted);
  // The key is the product name, the LICENSE line's third word.
  EXPECT_EQ(eol("wid07\ngd100\nAB002\n") + kSorted, result.output);
}

// The module key is the third word of the LICENSE line, whatever the ISV name's length:
// words are parted by runs of blanks and TABs, and a line without a third word has none.
TEST_F(SortingCli, TheModuleKeyIsTheProductNameWhole) {
  const struct {
    const char* why;
    std::string licence_line;
    std::string key;  // "" for none
  } cases[] = {
      {"an ISV of 3 letters", "LICENSE abc wid01 1.0 12-jan-2027 10", "wid01"},
      {"an ISV of 7 letters", "LICENSE widgets ab001 1.0 12-jan-2015 10 share=uh", "ab001"},
      {"an ISV of 9 letters", "LICENSE fabricinc fabric 1.0 permanent", "fabric"},
      {"a long product name", "LICENSE abc fabric_designer_pro 2.0", "fabric_designer_pro"},
      {"a TAB between the words", "LICENSE abc\tgd100\t3.0", "gd100"},
      {"several blanks and TABs between the words", "LICENSE   abc \t  gd200    3.0", "gd200"},
      {"the product last on the line", "LICENSE abc wid03", "wid03"},
      {"blanks after the ISV only", "LICENSE abc   ", ""},
      {"two words", "LICENSE abc", ""},
      {"a lower-case LICENSE", "license abc wid04 1.0", "wid04"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    std::string input = crlf({"HOST h", c.licence_line, " sig=1"});
    RunResult listed = run({"/Q", "/LIST"}, input);
    EXPECT_EQ(0, listed.exit_code);
    // A line without a key prints an empty line, so each LICENSE line has its own.
    EXPECT_EQ(eol(c.key + "\n") + input, listed.output);

    std::remove(path("mods.txt").c_str());
    EXPECT_EQ(0, run({"/Q", "/FILE:mods.txt"}, input).exit_code);
    if (c.key.empty()) {
      EXPECT_FALSE(exists("mods.txt"));
    } else {
      EXPECT_EQ("Sorted module list for input stream:\r\n" + c.key + "\r\n1 module(s)\n",
                read("mods.txt"));
    }
  }
}

TEST_F(SortingCli, NoSortKeepsTheInputOrderButSortsTheModuleList) {
  write("site.lic", kUnsorted);
  EXPECT_EQ(0, run({"/Q", "/NOSORT", "/FILE", "site.lic"}).exit_code);
  EXPECT_EQ(kUnsorted, read("site.lic"));
  EXPECT_EQ("Sorted module list for " + path("site.lic") + ":\r\nAB002\r\ngd100\r\nwid07\r\n" +
                "3 module(s)\n",
            read("site-list.txt"));
}

TEST_F(SortingCli, ModuleListCountsEntriesAndSkipsLinesWithoutAKey) {
  // Keys sort by their whole text, letter case ignored, longer ones after their start.
  std::string input =
      crlf({"LICENSE abc zz", "LICENSE abcd", "LICENSE abc wid01 1.0", "LICENSE abc WID 1.0"});
  RunResult result = run({"/Q", "/LIST", "/FILE:mods.txt"}, input);
  EXPECT_EQ(eol("\n") + crlf({"LICENSE abc WID 1.0", "LICENSE abc wid01 1.0", "LICENSE abc zz",
                              "LICENSE abcd"}),
            result.output);
  EXPECT_EQ("Sorted module list for input stream:\r\nWID\r\nwid01\r\nzz\r\n4 module(s)\n",
            read("mods.txt"));

  // Without a key no list is written: none is made, and an old one stays as it was.
  run({"/Q", "/FILE:other.txt"}, crlf({"LICENSE abcd"}));
  EXPECT_FALSE(exists("other.txt"));
  std::string old = read("mods.txt");
  run({"/Q", "/FILE:mods.txt"}, crlf({"LICENSE abcd"}));
  EXPECT_EQ(old, read("mods.txt"));
}

// A key far longer than the writer's block is written whole, among the others.
TEST_F(SortingCli, AVeryLongKeyIsKeptWhole) {
  std::string huge(100000, 'p');
  std::string input =
      crlf({"LICENSE abc b2 1.0", "LICENSE abc " + huge + " 1.0", "LICENSE abc a1"});
  EXPECT_EQ(0, run({"/Q", "/FILE:mods.txt"}, input).exit_code);
  EXPECT_EQ("Sorted module list for input stream:\r\na1\r\nb2\r\n" + huge + "\r\n3 module(s)\n",
            read("mods.txt"));
}

TEST_F(SortingCli, EntriesSortByTheirWholeTextWithLettersFolded) {
  struct Case {
    const char* why;
    std::vector<std::string> input, sorted;
  } cases[] = {
      {"underscore sorts before letters",
       {"LICENSE abc aab", "LICENSE abc a_b"},
       {"LICENSE abc a_b", "LICENSE abc aab"}},
      {"the TAB after a line sorts before a blank",
       {"LICENSE abc x 1.0 share=uh", "LICENSE abc x 1.0"},
       {"LICENSE abc x 1.0", "LICENSE abc x 1.0 share=uh"}},
      {"continuation lines decide between equal LICENSE lines",
       {"LICENSE abc x", " sig=B", "LICENSE abc x", " sig=a"},
       {"LICENSE abc x", " sig=a", "LICENSE abc x", " sig=B"}},
      {"bytes above 127 sort after letters",
       {"LICENSE \xc4rger x", "LICENSE zeta x"},
       {"LICENSE zeta x", "LICENSE \xc4rger x"}},
      {"a HOST line after the first entry moves with it",
       {"LICENSE b x", "HOST late", "LICENSE a x"},
       {"LICENSE a x", "LICENSE b x", "HOST late"}},
      {"duplicates are both kept", {"LICENSE a x", "LICENSE a x"}, {"LICENSE a x", "LICENSE a x"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(crlf(c.sorted), run({"/Q"}, crlf(c.input)).output) << c.why;
  }
}

// A line ends at LF, CR LF or a lone CR, in a file and on standard input alike.
TEST_F(SortingCli, LinesAreReadWhateverTheirEnds) {
  struct Case {
    const char* why;
    std::string input, output;
  } cases[] = {
      {"LF alone", "HOST h\nLICENSE b\n x\nLICENSE a\n",
       crlf({"HOST h", "LICENSE a", "LICENSE b", " x"})},
      {"CR alone", "HOST h\rLICENSE b\r x\rLICENSE a\r",
       crlf({"HOST h", "LICENSE a", "LICENSE b", " x"})},
      {"CR, LF and CR LF mixed", "HOST h\rISV i\nLICENSE b\r\n x\r y\nLICENSE a",
       crlf({"HOST h", "ISV i", "LICENSE a", "LICENSE b", " x", " y"})},
      {"CR CR LF is one line and an empty one", "HOST h\r\r\nLICENSE a x\r\r\n y\r\r\n",
       crlf({"HOST h", "LICENSE a x", " y"})},
      {"a lone CR inside a line ends it", "HO\rST\r\nLICENSE b\rLICENSE a\r\n",
       crlf({"HO", "ST", "LICENSE a", "LICENSE b"})},
      {"LF CR is two line ends", "HOST h\n\rLICENSE a\n\r", crlf({"HOST h", "LICENSE a"})},
      {"no line end at the end", "HOST h\r\nLICENSE a x", crlf({"HOST h", "LICENSE a x"})},
      {"empty lines vanish, blank ones stay", "\r\nHOST\r\n\r\n  \r\nLICENSE a\r\n\n y\r\n",
       crlf({"HOST", "  ", "LICENSE a", " y"})},
      {"not LICENSE lines", "LICENSE\r\nLICENSE\tx\r\n LICENSE x\r\n",
       crlf({"LICENSE", "LICENSE\tx", " LICENSE x"})},
      {"empty input", "", ""},
      {"no LICENSE line", "HOST b\r\nISV a\r\n", crlf({"HOST b", "ISV a"})},
  };
  for (const Case& c : cases) {
    RunResult result = run({"/Q"}, c.input);
    EXPECT_EQ(0, result.exit_code) << c.why;
    EXPECT_EQ(c.output, result.output) << c.why;
    write("site.lic", c.input);
    EXPECT_EQ(0, run({"/Q", "site.lic"}).exit_code) << c.why;
    EXPECT_EQ(c.output, read("site.lic")) << c.why;
  }
}

// Only the ends of an entry's lines become line ends, or TABs in the single-line form;
// a TAB inside a line stays a TAB in every mode, and a second run changes nothing.
TEST_F(SortingCli, TabsInsideLinesAreKeptInEveryMode) {
  struct Case {
    const char* why;
    std::vector<std::string> input, structured, single_line;
  } cases[] = {
      {"a TAB inside a LICENSE line",
       {"LICENSE b bbbbb 1\tshare=uh", "LICENSE a x"},
       {"LICENSE a x", "LICENSE b bbbbb 1\tshare=uh"},
       {"LICENSE a x\t", "LICENSE b bbbbb 1\tshare=uh\t"}},
      {"continuation lines indented with a TAB",
       {"LICENSE b x", "\tsig=\"B\"", "LICENSE a x", "\t\tsig=\"A\"\t"},
       {"LICENSE a x", "\t\tsig=\"A\"\t", "LICENSE b x", "\tsig=\"B\""},
       {"LICENSE a x\t\t\tsig=\"A\"\t\t", "LICENSE b x\t\tsig=\"B\"\t"}},
      {"TABs in header lines",
       {"HOST\th 0a1b\t5053", "\tISV v", "LICENSE a x"},
       {"HOST\th 0a1b\t5053", "\tISV v", "LICENSE a x"},
       {"HOST\th 0a1b\t5053", "\tISV v", "LICENSE a x\t"}},
      {"a line of TABs only",
       {"LICENSE a x", "\t\t", " y"},
       {"LICENSE a x", "\t\t", " y"},
       {"LICENSE a x\t\t\t\t y\t"}},
      {"a TAB compares as a line end, so these two tie and keep their order",
       {"LICENSE b", "LICENSE a x", "y", "LICENSE a x\ty"},
       {"LICENSE a x", "y", "LICENSE a x\ty", "LICENSE b"},
       {"LICENSE a x\ty\t", "LICENSE a x\ty\t", "LICENSE b\t"}},
  };
  for (const Case& c : cases) {
    std::string input = crlf(c.input), structured = crlf(c.structured);
    EXPECT_EQ(structured, run({"/Q"}, input).output) << c.why;
    write("site.lic", input);
    EXPECT_EQ(0, run({"/Q", "/T", "site.lic"}).exit_code) << c.why;
    EXPECT_EQ(crlf(c.single_line), read("site.txt")) << c.why;
    EXPECT_EQ(0, run({"/Q", "site.lic"}).exit_code) << c.why;
    EXPECT_EQ(structured, read("site.lic")) << c.why;
    EXPECT_EQ(0, run({"/Q", "site.lic"}).exit_code) << c.why;
    EXPECT_EQ(structured, read("site.lic")) << c.why;
  }
}

// Entries that compare equal, and module keys that do, keep their input order.
TEST_F(SortingCli, EqualEntriesAndKeysKeepTheirInputOrder) {
  struct Case {
    const char* why;
    std::vector<std::string> input, output;
    std::string keys;  // the module list file after its heading
  } cases[] = {
      {"entries that differ in letter case only",
       {"LICENSE abc zzzzz", "LICENSE abc Wid01 1", "license ABC wid01 1", "LICENSE Abc WID01 1"},
       {"LICENSE abc Wid01 1", "license ABC wid01 1", "LICENSE Abc WID01 1", "LICENSE abc zzzzz"},
       "Wid01\r\nwid01\r\nWID01\r\nzzzzz\r\n4 module(s)\n"},
      {"the same the other way round",
       {"LICENSE abc zzzzz", "LICENSE Abc WID01 1", "license ABC wid01 1", "LICENSE abc Wid01 1"},
       {"LICENSE Abc WID01 1", "license ABC wid01 1", "LICENSE abc Wid01 1", "LICENSE abc zzzzz"},
       "WID01\r\nwid01\r\nWid01\r\nzzzzz\r\n4 module(s)\n"},
      {"continuation lines that differ in letter case only",
       {"LICENSE abc zzzzz", "LICENSE abc x", " sig=AB", "LICENSE abc x", " sig=ab"},
       {"LICENSE abc x", " sig=AB", "LICENSE abc x", " sig=ab", "LICENSE abc zzzzz"},
       "x\r\nx\r\nzzzzz\r\n3 module(s)\n"},
      {"identical entries",
       {"LICENSE abc x", " 2", "LICENSE abc x", "LICENSE abc x", " 1", "LICENSE abc x"},
       {"LICENSE abc x", "LICENSE abc x", "LICENSE abc x", " 1", "LICENSE abc x", " 2"},
       "x\r\nx\r\nx\r\nx\r\n4 module(s)\n"},
      {"keys alike whose entries sort the other way round",
       {"LICENSE zed Wid01", "LICENSE abc wid01", "LICENSE mid WID01"},
       {"LICENSE abc wid01", "LICENSE mid WID01", "LICENSE zed Wid01"},
       "Wid01\r\nwid01\r\nWID01\r\n3 module(s)\n"},
  };
  for (const Case& c : cases) {
    RunResult result = run({"/Q", "/FILE:keys.txt"}, crlf(c.input));
    EXPECT_EQ(crlf(c.output), result.output) << c.why;
    EXPECT_EQ("Sorted module list for input stream:\r\n" + c.keys, read("keys.txt")) << c.why;
  }
}

// Long runs of entries that differ only in letter case: sorted once, in input order
// within each run; sorted again, not a byte moves.
TEST_F(SortingCli, ASecondRunOverASortedFileChangesNothing) {
  std::mt19937 random(11);
  auto any_case = [&random](std::string text) {
    for (char& c : text) c = random() % 2 ? toupper(c) : c;
    return text;
  };
  std::string input = "HOST h\r\n";
  for (int i = 0; i < 3000; i++) {
    input += any_case("license vendor modul" + std::to_string(random() % 5) + " 1.0\r\n");
    input += any_case(" sig=abc") + (random() % 2 ? "\tx" : "") + "\r\n";
  }
  LicenceModel expected = group_lines(input);
  sort_entries(&expected);
  write("site.lic", input);
  EXPECT_EQ(0, run({"/Q", "site.lic"}).exit_code);
  std::string once = read("site.lic");
  EXPECT_EQ(structured_text(expected), once);
  EXPECT_EQ(0, run({"/Q", "site.lic"}).exit_code);
  EXPECT_EQ(once, read("site.lic"));
}

TEST_F(SortingCli, ACtrlZByteIsTextInPipedInputAndInAFile) {
  // Only a typist at the Windows console ends input with Ctrl+Z; piped and redirected
  // input is read as bytes, as files are.
  std::string input = crlf({"HOST h", "\x1aISV i", "LICENSE a"});
  EXPECT_EQ(input, run({"/Q"}, input).output);
  write("site.lic", input);
  EXPECT_EQ(0, run({"/Q", "site.lic"}).exit_code);
  EXPECT_EQ(input, read("site.lic"));
}

TEST_F(SortingCli, AnOverlongLineIsKeptWhole) {
  std::string tail(5000, 'x');
  std::string input = crlf({"LICENSE b " + tail, "LICENSE a x", " " + tail + "LICENSE "});
  EXPECT_EQ(crlf({"LICENSE a x", " " + tail + "LICENSE ", "LICENSE b " + tail}),
            run({"/Q"}, input).output);
}

TEST_F(SortingCli, FilesWithoutEntriesAreStillRewritten) {
  write("empty.lic", "");
  RunResult result = run({"empty.lic"});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ("", read("empty.lic"));
  EXPECT_TRUE(exists("empty.bak"));
  std::string done = eol("0 licence module(s) read, 0 written\n");
  EXPECT_EQ(eol(" * Processing " + path("empty.lic") + " ...\n") + done,
            result.output.substr(result.output.find(" * Processing")));
}

}  // namespace
