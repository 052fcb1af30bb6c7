// Licence files as editors save them: UTF-8 with a byte order mark, which belongs to the
// file and comes back before everything written from it, and UTF-16, which is refused.
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/cli/cli_harness.h"

namespace fs = std::filesystem;

namespace {

const std::string kMark = "\xEF\xBB\xBF";

// A mode of the run, and which of its outputs are written from the licence text: those
// begin with the byte order mark when the input does.
struct BomMode {
  const char* name;
  std::vector<std::string> args;
  bool piped;                             // the licence on standard input, not in x.lic
  std::vector<std::string> marked_files;  // begin with the mark
  bool marked_output;                     // standard output begins with it
};

const BomMode kBomModes[] = {
    {"rewrite", {"/Q", "x.lic"}, false, {"x.bak", "x.lic"}, false},
    {"/T", {"/Q", "/T", "x.lic"}, false, {"x.lic", "x.txt"}, false},
    {"stream", {"/Q"}, true, {}, true},
    {"/LIST", {"/Q", "/LIST", "x.lic"}, false, {"x.bak", "x.lic"}, false},
    {"/FILE", {"/Q", "/FILE", "x.lic"}, false, {"x.bak", "x.lic"}, false},
    {"/CHECK", {"/Q", "/CHECK", "x.lic"}, false, {"x.lic"}, false},
};

struct BomText {
  const char* name;
  std::string text;
};

const BomText kBomTexts[] = {
    // The mark before a LICENSE line must not hide it: it is sorted, keyed and checked.
    {"before a LICENSE line", "LICENSE zz b12345678 1\r\n sig=1\r\nLICENSE aa a12345678 1\r\n"},
    {"before header lines", "HOST h 5053\r\nISV zz\r\n\r\nLICENSE zz b1 1\r\nlicense aa a1 1\n"},
    {"before an unsorted check's line", "\r\nLICENSE b x\r\nLICENSE a x\r\n"},
};

struct Outcome {
  RunResult result;
  std::map<std::string, std::string> files;
};

class Encodings : public CliTest {
 protected:
  Outcome run_mode(const BomMode& mode, const std::string& licence) {
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    if (!mode.piped) write("x.lic", licence);
    Outcome outcome{run(mode.args, mode.piped ? licence : ""), {}};
    for (const std::string& name : files()) outcome.files[name] = read(name);
    return outcome;
  }
};

// Every mode gives, for a file with the mark, what it gives for the same file without
// it, the mark put back before each text written from the file and nowhere else.
TEST_F(Encodings, AByteOrderMarkIsKeptBeforeTheTextAndIsNoPartOfTheFirstLine) {
  for (const BomText& text : kBomTexts) {
    for (const BomMode& mode : kBomModes) {
      SCOPED_TRACE(std::string(text.name) + ", " + mode.name);
      Outcome plain = run_mode(mode, text.text);
      Outcome marked = run_mode(mode, kMark + text.text);
      EXPECT_EQ(plain.result.exit_code, marked.result.exit_code);
      EXPECT_EQ(plain.result.errors, marked.result.errors);
      EXPECT_EQ((mode.marked_output ? kMark : "") + plain.result.output, marked.result.output);
      ASSERT_EQ(plain.files.size(), marked.files.size());
      for (const auto& [name, bytes] : plain.files) {
        bool mark = std::find(mode.marked_files.begin(), mode.marked_files.end(), name) !=
                    mode.marked_files.end();
        EXPECT_EQ((mark ? kMark : "") + bytes, marked.files[name]) << name;
      }
    }
  }
}

TEST_F(Encodings, AByteOrderMarkDoesNotJoinTheFirstEntryToTheHeader) {
  write("bom.lic", kMark + "LICENSE zz b12345678 1\r\nLICENSE aa a12345678 1\r\n");
  RunResult checked = run({"/Q", "/CHECK", "bom.lic"});
  EXPECT_EQ(7, checked.exit_code);
  EXPECT_EQ(eol("bom.lic:2: not in order: sorts before the entry at line 1\n"), checked.errors);
  RunResult listed = run({"/Q", "/LIST"}, read("bom.lic"));
  EXPECT_EQ(0, listed.exit_code);
  EXPECT_EQ(kMark + "LICENSE aa a12345678 1\r\nLICENSE zz b12345678 1\r\n",
            listed.output.substr(listed.output.find(kMark)));
  // Both entries give their key: the first is no header line.
  EXPECT_EQ(eol("b12345678\na12345678\n"), listed.output.substr(0, listed.output.find(kMark)));
}

// `text` (ASCII) as UTF-16 in the byte order given, after its byte order mark.
std::string utf16(const std::string& text, bool big_endian) {
  std::string bytes = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (char c : text) bytes += big_endian ? std::string{'\0', c} : std::string{c, '\0'};
  return bytes;
}

const std::string kLicence = "HOST h\r\nLICENSE b x\r\nLICENSE a x\r\n";

TEST_F(Encodings, Utf16InputIsRefusedWithNothingWritten) {
  for (bool big_endian : {false, true}) {
    for (bool piped : {false, true}) {
      SCOPED_TRACE(std::string(big_endian ? "big" : "little") + " endian, " +
                   (piped ? "standard input" : "a file"));
      fs::remove_all(folder_);
      fs::create_directories(folder_);
      std::string text = utf16(kLicence, big_endian);
      if (!piped) write("u.lic", text);
      RunResult result = piped ? run({"/Q"}, text) : run({"/Q", "u.lic"});
      EXPECT_EQ(3, result.exit_code);
      std::string name = piped ? "standard input" : path("u.lic");
      std::string message =
          eol("Error: Input file " + name + " is UTF-16 text; save it as UTF-8 or ANSI\n");
      EXPECT_EQ(piped ? "" : message, result.output);
      EXPECT_EQ(piped ? message : "", result.errors);
      EXPECT_EQ(piped ? std::vector<std::string>{} : std::vector<std::string>{"u.lic"}, files());
      if (!piped) {
        EXPECT_EQ(text, read("u.lic"));
      }
    }
  }
}

struct LaterUtf16Case {
  const char* name;
  std::vector<std::string> switches;
};

// Every input's first bytes are read before the first input is touched: a UTF-16 input
// after another ends the run there, with the earlier input and its files as they were.
TEST_F(Encodings, AUtf16InputAfterAnotherEndsTheRunBeforeTheFirstIsTouched) {
  const LaterUtf16Case cases[] = {
      {"rewrite", {}},
      {"/T", {"/T"}},
      {"a named list", {"/FILE:list.txt"}},
      {"own lists", {"/FILE"}},
  };
  for (const LaterUtf16Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    write("a.lic", kLicence);
    write("u.lic", utf16(kLicence, false));
    std::vector<std::string> args = {"/Q"};
    args.insert(args.end(), c.switches.begin(), c.switches.end());
    args.insert(args.end(), {"a.lic", "u.lic"});
    RunResult result = run(args);
    EXPECT_EQ(3, result.exit_code);
    EXPECT_EQ(
        eol("Error: Input file " + path("u.lic") + " is UTF-16 text; save it as UTF-8 or ANSI\n"),
        result.output);
    EXPECT_EQ(kLicence, read("a.lic"));
    EXPECT_EQ((std::vector<std::string>{"a.lic", "u.lic"}), files());
  }
}

struct ListTargetCase {
  const char* name;
  std::string bytes;
  bool licence;  // holds a LICENSE line as an editor would show it
};

// A list file never takes the place of licence text, however an editor saved it.
TEST_F(Encodings, AListFileOverLicenceTextInAnyEncodingIsRefused) {
  // Far enough in that the word lies across the blocks in which the file is looked through.
  std::string long_notes(70001, 'n');
  const ListTargetCase cases[] = {
      {"UTF-8 with a mark", kMark + "LICENSE a x\r\n", true},
      {"UTF-16 little endian", utf16(kLicence, false), true},
      {"UTF-16 big endian", utf16(kLicence, true), true},
      {"UTF-16 far into the file", utf16(long_notes + "\nlicense a x\n", false), true},
      {"UTF-16 notes", utf16("notes\r\nLICENSE\tx\r\n", false), false},
      {"UTF-16 with the word inside a line", utf16("see LICENSE a\r\n", true), false},
  };
  for (const ListTargetCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    write("site.lic", kLicence);
    write("u.txt", c.bytes);
    RunResult result = run({"/Q", "site.lic", "/FILE:u.txt"});
    if (c.licence) {
      EXPECT_EQ(1, result.exit_code);
      EXPECT_EQ(eol("Error: List file u.txt would overwrite licence text\n"), result.output);
      EXPECT_EQ(c.bytes, read("u.txt"));
      EXPECT_EQ(kLicence, read("site.lic"));
      EXPECT_EQ((std::vector<std::string>{"site.lic", "u.txt"}), files());
    } else {
      EXPECT_EQ(0, result.exit_code) << result.output;
      EXPECT_EQ((std::vector<std::string>{"site.bak", "site.lic", "u.txt"}), files());
    }
  }
}

}  // namespace
