// What users of each platform expect of a console program: clean standard output in
// stream mode, --help and --version, several files in one command, bytes passed through.
#include <filesystem>
#include <string>
#include <vector>

#include "console/banner.h"
#include "console/help_text.h"
#include "tests/cli/cli_harness.h"

namespace {

const std::string kLicence =
    "HOST h\r\nLICENSE abc wid02 1.0\r\n sig=B\r\nLICENSE abc wid01 1.0\r\n";
const std::string kSorted =
    "HOST h\r\nLICENSE abc wid01 1.0\r\nLICENSE abc wid02 1.0\r\n sig=B\r\n";
const std::string kHead = " * Sorting RLM licence: use Vornale /? for help and information\n";
const std::string kDone = " * Completed succcessfully - 2 licence module(s) read, 2 written\n";
const char kBannerStart[] = " Vornale v" VORNALE_VERSION " - ";

// The help as it is dumped when standard output is no console: each line ended as the
// platform's messages are.
std::string plain_help() {
  std::string text;
  for (const char* line : help_text) text += line + std::string("\n");
  return eol(text);
}

bool starts_with(const std::string& text, const std::string& start) {
  return text.rfind(start, 0) == 0;
}

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

using Habits = CliTest;

TEST_F(Habits, StreamModeKeepsStandardOutputForTheLicenceText) {
  struct Case {
    const char* why;
    std::vector<std::string> args;
    std::string input;
    int exit_code;
    std::string output;  // exactly
    std::string errors;  // exactly, in the platform's line ends; "banner": the banner, then
                         // kHead and kDone
  } cases[] = {
      {"the banner and progress go to standard error", {}, kLicence, 0, kSorted, "banner"},
      {"the /LIST keys stay with the text",
       {"/LIST"},
       kLicence,
       0,
       eol("wid02\nwid01\n") + kSorted,
       "banner"},
      {"an error goes to standard error",
       {"/Q"},
       std::string("HOST \0\r\n", 8),
       3,
       "",
       eol("Error: Input file standard input is not a text file\n")},
      {"quiet leaves standard error empty", {"/Q", "/T"}, kLicence, 0, kSorted, ""},
  };
  for (const Case& c : cases) {
    RunResult result = run(c.args, c.input);
    EXPECT_EQ(c.exit_code, result.exit_code) << c.why;
    EXPECT_EQ(c.output, result.output) << c.why;
    if (c.errors == "banner") {
      EXPECT_TRUE(starts_with(result.errors, kBannerStart)) << c.why << "\n" << result.errors;
      EXPECT_TRUE(ends_with(result.errors, eol("\n\n" + kHead + kDone))) << c.why;
      EXPECT_EQ(std::string::npos, result.errors.find('\x1b')) << c.why;
    } else {
      EXPECT_EQ(c.errors, result.errors) << c.why;
    }
  }
}

TEST_F(Habits, StreamModeKeepsTheDebugTraceOnStandardOutput) {
  RunResult result = run({"/Q", "/DEBUG"}, kLicence);
  EXPECT_EQ(0, result.exit_code);
  EXPECT_TRUE(starts_with(result.output, eol("Checking argv[1]=(/Q)\n"))) << result.output;
  EXPECT_TRUE(ends_with(result.output, kSorted)) << result.output;
  EXPECT_EQ("", result.errors);
}

// The trace names each key of a list file as its LICENSE line is read, counting from 0.
TEST_F(Habits, TheDebugTraceNamesEachKeyOfAListFile) {
  RunResult result = run({"/Q", "/DEBUG", "/FILE:keys.txt"}, kLicence);
  EXPECT_EQ(0, result.exit_code);
  std::string first = eol("appending [wid02] to array (count=0)\n");
  std::string second = eol("appending [wid01] to array (count=1)\n");
  EXPECT_NE(std::string::npos, result.output.find(first + second)) << result.output;
  EXPECT_EQ("Sorted module list for input stream:\r\nwid01\r\nwid02\r\n2 module(s)\n",
            read("keys.txt"));
}

TEST_F(Habits, FileModesKeepEveryMessageOnStandardOutput) {
  write("site.lic", kLicence);
  RunResult done = run({"site.lic"});
  EXPECT_EQ(0, done.exit_code);
  EXPECT_TRUE(starts_with(done.output, kBannerStart)) << done.output;
  EXPECT_TRUE(ends_with(done.output, eol(kDone)));
  EXPECT_EQ("", done.errors);

  RunResult failed = run({"/Q", "none.lic"});
  EXPECT_EQ(2, failed.exit_code);
  EXPECT_EQ(eol("Error: Input file " + path("none.lic") + " not found or can't be opened\n"),
            failed.output);
  EXPECT_EQ("", failed.errors);
}

TEST_F(Habits, VersionAndHelpAnswerWhereverTheyStandAndTouchNoFile) {
  std::vector<std::string> many{"/Q"};
  for (int i = 1; i <= 31; i++) many.push_back(std::to_string(i) + ".lic");
  many.push_back("--version");
  struct Case {
    std::vector<std::string> args;
    std::string output;
  } cases[] = {
      {{"--version"}, eol(version_line + std::string("\n"))},
      {{"site.lic", "/FILE:mods.txt", "--VERSION"}, eol(version_line + std::string("\n"))},
      {{"--version", "--help"}, eol(version_line + std::string("\n"))},
      {many, eol(version_line + std::string("\n"))},
      {{"--help"}, plain_help()},
      {{"site.lic", "/FILE", "--Help", "/T"}, plain_help()},
      {{"/?"}, plain_help()},
  };
  for (const Case& c : cases) {
    write("site.lic", kLicence);
    write("mods.txt", "old list");
    RunResult result = run(c.args);
    EXPECT_EQ(0, result.exit_code) << c.args.back();
    EXPECT_EQ(c.output, result.output) << c.args.back();
    EXPECT_EQ(kLicence, read("site.lic"));
    EXPECT_EQ((std::vector<std::string>{"mods.txt", "site.lic"}), files()) << c.args.back();
  }
}

TEST_F(Habits, SeveralFilesAreSortedEachInARunOfItsOwn) {
  struct Case {
    const char* why;
    std::vector<std::string> args;
    std::vector<std::string> files;  // what the folder holds afterwards
    std::string inputs_after;
  } cases[] = {
      {"each its own backup",
       {"/Q", "a.lic", "b.lic"},
       {"a.bak", "a.lic", "b.bak", "b.lic"},
       kSorted},
      {"each its own text file",
       {"/Q", "/T", "a.lic", "b.lic"},
       {"a.lic", "a.txt", "b.lic", "b.txt"},
       kLicence},
      {"each its own default list file",
       {"/Q", "/FILE", "a.lic", "b.lic"},
       {"a-list.txt", "a.bak", "a.lic", "b-list.txt", "b.bak", "b.lic"},
       kSorted},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directory(folder_);
    write("a.lic", kLicence);
    write("b.lic", kLicence);
    EXPECT_EQ(0, run(c.args).exit_code) << c.why;
    EXPECT_EQ(c.files, files()) << c.why;
    EXPECT_EQ(c.inputs_after, read("a.lic")) << c.why;
    EXPECT_EQ(c.inputs_after, read("b.lic")) << c.why;
  }
  EXPECT_EQ("Sorted module list for " + path("b.lic") + ":\r\nwid01\r\nwid02\r\n2 module(s)\n",
            read("b-list.txt"));
}

TEST_F(Habits, ANamedListFileIsStartedOnceAndTakesEveryFilesSection) {
  write("a.lic", kLicence);
  write("b.lic", kLicence);
  write("mods.txt", "old list\r\n");
  RunResult result = run({"a.lic", "/FILE:mods.txt", "b.lic"});
  EXPECT_EQ(0, result.exit_code);
  auto section = [&](const std::string& name) {
    return "Sorted module list for " + path(name) + ":\r\nwid01\r\nwid02\r\n2 module(s)\n";
  };
  EXPECT_EQ(section("a.lic") + section("b.lic"), read("mods.txt"));
  // Each file reports as a run of its own, in command-line order.
  std::string runs = eol(" * Processing " + path("a.lic") + " ...\n" + kDone + " * Processing " +
                         path("b.lic") + " ...\n" + kDone);
  EXPECT_TRUE(ends_with(result.output, runs)) << result.output;
}

// The list is written whole after each file: when a later file fails, it holds the
// sections of the files sorted before it.
TEST_F(Habits, ANamedListFileHoldsTheSectionsSoFarWhenALaterFileFails) {
  write("a.lic", kLicence);
  write("b.lic", kLicence);
  write("mods.txt", "old list\r\n");
  std::filesystem::permissions(path("b.lic"), std::filesystem::perms::owner_read);
  EXPECT_EQ(4, run({"/Q", "a.lic", "b.lic", "/FILE:mods.txt"}).exit_code);
  EXPECT_EQ("Sorted module list for " + path("a.lic") + ":\r\nwid01\r\nwid02\r\n2 module(s)\n",
            read("mods.txt"));
  EXPECT_EQ(kLicence, read("b.lic"));
}

// Every input is checked before the first is touched: one that is missing or can't be
// opened, or that collides with another, stops the run with nothing changed. A failure
// that only writing finds ends the run at that file and leaves the later ones alone.
TEST_F(Habits, TheFirstFailureEndsTheRunAndLeavesTheLaterFilesAlone) {
  struct Case {
    const char* why;
    std::vector<std::string> args;
    int exit_code;
    bool first_sorted;
  } cases[] = {
      {"a missing file", {"/Q", "a.lic", "missing.lic", "c.lic"}, 2, false},
      {"a folder", {"/Q", "a.lic", "folder.lic", "c.lic"}, 3, false},
      {"a backup in the way", {"/Q", "a.lic", "c.lic", "later.lic"}, 5, true},
      {"a list file on a later input", {"/Q", "a.lic", "c.lic", "/FILE:c.bak"}, 1, false},
      {"a later input's default list file", {"/Q", "/FILE", "a.lic", "a-list.txt"}, 1, false},
      {"a later input that an earlier run replaces", {"/Q", "a.lic", "a.bak"}, 1, false},
      {"an earlier input that a later run replaces", {"/Q", "/T", "a.txt", "a.lic"}, 1, false},
      {"the same input twice", {"/Q", "a.lic", "./a.lic"}, 1, false},
      {"two inputs with one backup", {"/Q", "a.lic", "a"}, 1, false},
      {"two inputs with one text file", {"/Q", "/T", "a.lic", "a.dat"}, 1, false},
      {"two inputs with one list file", {"/Q", "/FILE", "a.lic", "a.dat"}, 1, false},
      {"an input that is its own text file", {"/Q", "/T", "c.lic", "a.txt"}, 1, false},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directory(folder_);
    for (const char* name :
         {"a.lic", "c.lic", "a.bak", "a.txt", "a-list.txt", "a", "a.dat", "later.lic"}) {
      write(name, kLicence);
    }
    std::filesystem::create_directory(path("folder.lic"));
    std::filesystem::create_directory(path("c.bak"));
    RunResult result = run(c.args);
    EXPECT_EQ(c.exit_code, result.exit_code) << c.why << "\n" << result.output;
    EXPECT_EQ(c.first_sorted ? kSorted : kLicence, read("a.lic")) << c.why;
    for (const char* name : {"c.lic", "a.txt", "a-list.txt", "a", "a.dat", "a.bak", "later.lic"}) {
      EXPECT_EQ(kLicence, read(name)) << c.why << ": " << name;
    }
  }
}

// A refusal names its cause: the file that two runs would both write, the input that
// another's run would replace (by its backup or its rewrite), or an input that /T would
// replace by its own single-line form. Nothing is touched.
TEST_F(Habits, InputsThatCollideAreNamedInTheRefusal) {
  const struct {
    const char* why;
    std::vector<std::string> args;
    std::string message;  // {0}, {1}, {2}: the full paths of the files named
    std::vector<std::string> named;
  } cases[] = {
      {"two inputs with one backup",
       {"/Q", "x.lic", "x"},
       "Input files {0} and {1} would both write {2}",
       {"x.lic", "x", "x.bak"}},
      // Without /T nothing writes b.txt: the clash is the backup.
      {"an input that would be the other's text file, without /T",
       {"/Q", "b.lic", "b.txt"},
       "Input files {0} and {1} would both write {2}",
       {"b.lic", "b.txt", "b.bak"}},
      {"two inputs with one text file",
       {"/Q", "/T", "b.lic", "b.dat"},
       "Input files {0} and {1} would both write {2}",
       {"b.lic", "b.dat", "b.bak"}},
      {"a later input that the earlier run backs up to",
       {"/Q", "b.lic", "b.bak"},
       "Input file {0} would be overwritten by the run of {1}",
       {"b.bak", "b.lic"}},
      {"an earlier input that the later run replaces with /T",
       {"/Q", "/T", "b.txt", "b.lic"},
       "Input file {0} is its own text file (/T)",
       {"b.txt"}},
      {"an input that a /T run writes as its text file",
       {"/Q", "/T", "b.lic", "b.txt"},
       "Input file {0} is its own text file (/T)",
       {"b.txt"}},
      {"the same input twice",
       {"/Q", "x.lic", "./x.lic"},
       "Input file {0} would be overwritten by the run of {1}",
       {"x.lic", "x.lic"}},
      {"an input that is its own text file",
       {"/Q", "t.txt", "/T"},
       "Input file {0} is its own text file (/T)",
       {"t.txt"}},
  };
  const std::vector<std::string> kFiles = {"b.bak", "b.dat", "b.lic", "b.txt",
                                           "t.txt", "x",     "x.lic"};
  for (const std::string& name : kFiles) write(name, kLicence);
  for (const auto& c : cases) {
    // Each {n} of the message is the full path of the nth file named.
    std::string message = "Error: ";
    for (size_t i = 0; i < c.message.size(); i++) {
      bool mark = c.message[i] == '{' && i + 2 < c.message.size();
      message += mark ? path(c.named.at(c.message[i + 1] - '0')) : c.message.substr(i, 1);
      if (mark) i += 2;
    }
    message += "\n";
    RunResult result = run(c.args);
    EXPECT_EQ(1, result.exit_code) << c.why;
    EXPECT_EQ(eol(message), result.output) << c.why;
    EXPECT_EQ(kFiles, files()) << c.why;
    for (const std::string& name : kFiles) EXPECT_EQ(kLicence, read(name)) << c.why << ": " << name;
  }
}

}  // namespace
