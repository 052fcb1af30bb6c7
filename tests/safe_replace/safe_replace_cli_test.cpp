// Replacing files safely: each output takes its target's place in one renaming, the
// backup is the old file under a second name, and names are compared by the files they
// lead to. What the faults do to a replacement is in the fault tests.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/cli_harness.h"

namespace fs = std::filesystem;

namespace {

// Entries with LICENSE lines long enough to give module keys.
const std::string kLicence =
    "HOST h\r\n"
    "LICENSE vornale bbbbb 1.0 permanent\r\n  sig=2\r\n"
    "LICENSE vornale aaaaa 1.0 permanent\r\n  sig=1\r\n";
const std::string kSorted =
    "HOST h\r\n"
    "LICENSE vornale aaaaa 1.0 permanent\r\n  sig=1\r\n"
    "LICENSE vornale bbbbb 1.0 permanent\r\n  sig=2\r\n";
const std::string kSingleLine =
    "HOST h\r\n"
    "LICENSE vornale aaaaa 1.0 permanent\t  sig=1\t\r\n"
    "LICENSE vornale bbbbb 1.0 permanent\t  sig=2\t\r\n";
const std::string kOldText = "an earlier single-line form\r\n";

using SafeReplace = CliTest;

struct OutputCase {
  const char* name;
  std::vector<std::string> args;
  bool old_text;                                          // a site.txt from an earlier run
  std::vector<std::pair<std::string, std::string>> left;  // every file left, with its bytes
};

// Only the outputs and their backups are left: no temporary file.
TEST_F(SafeReplace, EachOutputTakesItsPlaceWithNothingElseLeft) {
  const OutputCase cases[] = {
      {"rewrite",
       {"/Q", "site.lic"},
       true,
       {{"site.bak", kLicence}, {"site.lic", kSorted}, {"site.txt", kOldText}}},
      {"rewrite over an old backup",
       {"/Q", "site.lic"},
       false,
       {{"site.bak", kLicence}, {"site.lic", kSorted}}},
      {"single line over an earlier one",
       {"/Q", "/T", "site.lic"},
       true,
       {{"site.bak", kOldText}, {"site.lic", kLicence}, {"site.txt", kSingleLine}}},
      {"single line, the first, beside an old backup",
       {"/Q", "/T", "site.lic"},
       false,
       {{"site.bak", "an old backup"}, {"site.lic", kLicence}, {"site.txt", kSingleLine}}},
  };
  for (const OutputCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    write("site.lic", kLicence);
    write("site.bak", "an old backup");
    if (c.old_text) write("site.txt", kOldText);
    RunResult result = run(c.args);
    EXPECT_EQ(0, result.exit_code) << result.output;
    std::vector<std::string> names;
    for (const auto& [name, bytes] : c.left) {
      names.push_back(name);
      EXPECT_EQ(bytes, read(name)) << name;
    }
    EXPECT_EQ(names, files());
  }
}

// What a failed run leaves: the input and a backup that is the same file. The next run
// deletes that second name as any backup and succeeds.
TEST_F(SafeReplace, ABackupThatIsASecondNameOfTheInputIsReplacedAsUsual) {
  write("site.lic", kLicence);
  fs::create_hard_link(path("site.lic"), path("site.bak"));
  RunResult result = run({"/Q", "site.lic"});
  EXPECT_EQ(0, result.exit_code) << result.output;
  EXPECT_EQ(kSorted, read("site.lic"));
  EXPECT_EQ(kLicence, read("site.bak"));
}

// A list file given by another name of the input, its backup or its text file would
// have deleted it before reading; the names are compared by the files they lead to.
TEST_F(SafeReplace, AListFileNamingAnOutputByAnotherNameIsRefused) {
  std::vector<std::string> spellings;
  if (kWindows) {
    spellings = {"\\\\?\\" + path("site.lic"), "\\\\?\\" + path("site.bak"), path("SITE.TXT")};
  } else {
    fs::create_directory_symlink(".", path("alias"));
    spellings = {path("alias/site.lic"), "alias/site.bak",
                 "alias/../" + fs::path(folder_).filename().string() + "/site.txt"};
  }
  for (const std::string& list : spellings) {
    SCOPED_TRACE(list);
    write("site.lic", kLicence);
    write("site.bak", "backup");
    write("site.txt", "text");
    RunResult result = run({"/Q", "site.lic", "/FILE:" + list});
    EXPECT_EQ(1, result.exit_code);
    EXPECT_EQ(0u, result.output.find("Error: List file " + list + " would overwrite "))
        << result.output;
    EXPECT_EQ(kLicence, read("site.lic"));
    EXPECT_EQ("backup", read("site.bak"));
    EXPECT_EQ("text", read("site.txt"));
  }
}

struct ListOverLicenceCase {
  const char* name;
  std::vector<std::string> args;
  std::string input;  // standard input
  std::string list;
};

// A list file takes the place of whatever is at its name, so it must never be licence
// text: a file with a LICENSE line, in any letter case, is refused before anything is
// touched, whether the run reads it or not.
TEST_F(SafeReplace, AListFileOverLicenceTextIsRefused) {
  const std::string notes = "notes\r\nlicense vornale ccccc 1.0 permanent\r\n";
  const ListOverLicenceCase cases[] = {
      {"the licence piped in, listed over itself", {"/Q", "/FILE:s.lic"}, kLicence, "s.lic"},
      {"another licence, in file mode", {"/Q", "site.lic", "/FILE:other.lic"}, "", "other.lic"},
      {"notes with a licence line", {"/Q", "site.lic", "/FILE:notes.txt"}, "", "notes.txt"},
  };
  for (const ListOverLicenceCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    for (const char* name : {"site.lic", "s.lic", "other.lic"}) write(name, kLicence);
    write("notes.txt", notes);
    RunResult result = run(c.args, c.input);
    EXPECT_EQ(1, result.exit_code);
    std::string message = eol("Error: List file " + c.list + " would overwrite licence text\n");
    EXPECT_EQ(message, c.input.empty() ? result.output : result.errors);
    for (const char* name : {"site.lic", "s.lic", "other.lic"}) EXPECT_EQ(kLicence, read(name));
    EXPECT_EQ(notes, read("notes.txt"));
    EXPECT_EQ((std::vector<std::string>{"notes.txt", "other.lic", "s.lic", "site.lic"}), files());
  }
}

TEST_F(SafeReplace, AListFileThatCannotBeMadeStopsTheRunBeforeTheLicenceIsTouched) {
  write("site.lic", kLicence);
  const struct {
    std::string list;
    std::string message;
  } cases[] = {
      {"missing/list.txt", "Error: Failed to write list file missing/list.txt\n"},
      {"folder", "Error: List file folder is not a regular file\n"},
  };
  for (const auto& [list, message] : cases) {
    SCOPED_TRACE(list);
    fs::create_directory(path("folder"));
    RunResult result = run({"/Q", "site.lic", "/FILE:" + list});
    EXPECT_EQ(4, result.exit_code);
    EXPECT_EQ(eol(message), result.output);
    EXPECT_EQ(kLicence, read("site.lic"));
    EXPECT_EQ((std::vector<std::string>{"folder", "site.lic"}), files());
  }
}

}  // namespace
