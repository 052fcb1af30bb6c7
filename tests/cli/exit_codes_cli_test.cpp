// Every failure the program reports: its exit code, its message and what it leaves.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/cli_harness.h"
#include "tests/cli/file_lock.h"

namespace {

const std::string kLicence = "HOST h\r\nLICENSE b x\r\nLICENSE a x\r\n";

class ExitCodes : public CliTest {
 protected:
  // Makes a file or folder of the test's folder unchangeable; false where this platform
  // can't, and the test is then to be skipped.
  bool lock(const std::string& name) { return lock_path(path(name)); }
};

const char kCannotLock[] = "this platform can't lock a file against deletion";

TEST_F(ExitCodes, MissingInputGivesTwo) {
  RunResult result = run({"/Q", "none.lic"});
  EXPECT_EQ(2, result.exit_code);
  EXPECT_EQ(eol("Error: Input file " + path("none.lic") + " not found or can't be opened\n"),
            result.output);
}

TEST_F(ExitCodes, AFolderAsInputGivesThree) {
  std::filesystem::create_directory(path("folder.lic"));
  RunResult result = run({"/Q", "folder.lic"});
  EXPECT_EQ(3, result.exit_code);
  EXPECT_EQ(eol("Error: Failed to open input file " + path("folder.lic") + "\n"), result.output);
  EXPECT_EQ(std::vector<std::string>{"folder.lic"}, files());
}

TEST_F(ExitCodes, InputHoldingANulByteIsNotTextAndGivesThree) {
  // A UTF-16 file is the usual way a NUL byte arrives.
  std::string utf16("H\0O\0S\0T\0\r\0\n\0", 12);
  write("wide.lic", utf16);
  RunResult result = run({"/Q", "wide.lic", "/FILE"});
  EXPECT_EQ(3, result.exit_code);
  EXPECT_EQ(eol("Error: Input file " + path("wide.lic") + " is not a text file\n"), result.output);
  EXPECT_EQ(utf16, read("wide.lic"));
  EXPECT_EQ(std::vector<std::string>{"wide.lic"}, files());

  result = run({"/Q"}, std::string("LICENSE a\0b\r\n", 13));
  EXPECT_EQ(3, result.exit_code);
  EXPECT_EQ("", result.output);
  EXPECT_EQ(eol("Error: Input file standard input is not a text file\n"), result.errors);
}

// A NUL byte far into a large file, where the file is still being read while the lines
// before it are grouped, ends the run as one at its start does: no key of those lines is
// listed, nothing is written, and the file stays as it was.
TEST_F(ExitCodes, ANulByteFarIntoALargeInputShowsNothingOfTheLinesBefore) {
  std::string text = "HOST h\r\n";
  while (text.size() < (12 << 20)) text += "LICENSE isv m" + std::to_string(text.size()) + "\r\n";
  text[(9 << 20) + 5] = '\0';
  write("big.lic", text);
  const std::string message = eol("Error: Input file " + path("big.lic") + " is not a text file\n");
  for (const char* mode : {"/LIST", "/CHECK", "/T", "/FILE"}) {
    RunResult result = run({"/Q", mode, "big.lic"});
    EXPECT_EQ(3, result.exit_code) << mode;
    // A check tells its failures on standard error, the other modes on standard output.
    EXPECT_EQ(message, result.output + result.errors) << mode;
  }
  EXPECT_TRUE(text == read("big.lic"));
  EXPECT_EQ(std::vector<std::string>{"big.lic"}, files());
}

TEST_F(ExitCodes, AnOutputThatCannotBeCreatedGivesFour) {
  write("site.lic", kLicence);
  if (!lock(".")) GTEST_SKIP() << "this platform can't stop files being created in a folder";
  RunResult result = run({"/Q", "/T", "site.lic"});
  EXPECT_EQ(4, result.exit_code);
  EXPECT_EQ(eol("Error: Failed to open output file " + path("site.txt") + "\n"), result.output);
  EXPECT_EQ(std::vector<std::string>{"site.lic"}, files());
}

TEST_F(ExitCodes, AFailedWriteToStandardOutputGivesFour) {
  // Every write to this device fails for want of space. Windows has none of its own;
  // Wine shows Windows programs the host's as Z:\dev\full.
  std::string full_device = kWindows ? "Z:\\dev\\full" : "/dev/full";
  // Opened, not tested for existence: Wine gives a device no file attributes.
  if (!std::ofstream(full_device, std::ios::app).is_open()) {
    GTEST_SKIP() << "no " << full_device << " here";
  }
  EXPECT_EQ(4, run({"/Q"}, kLicence, full_device).exit_code);
  EXPECT_EQ(4, run({}, kLicence, full_device).exit_code);
  // The version and the help are what standard output was asked for, too.
  for (const char* answer : {"--version", "/?"}) {
    RunResult result = run({answer}, "", full_device);
    EXPECT_EQ(4, result.exit_code) << answer;
    EXPECT_EQ(eol("Error: Failed to write output file standard output\n"), result.errors);
  }
}

// In the file modes standard output carries the keys of /LIST and the progress: when a
// write there fails the run ends with four once the file in hand is whole.
TEST_F(ExitCodes, AFailedWriteToStandardOutputInAFileModeGivesFourWithTheFileWhole) {
  std::string full_device = kWindows ? "Z:\\dev\\full" : "/dev/full";
  if (!std::ofstream(full_device, std::ios::app).is_open()) {
    GTEST_SKIP() << "no " << full_device << " here";
  }
  const std::string sorted = "HOST h\r\nLICENSE a x\r\nLICENSE b x\r\n";
  const std::vector<std::string> cases[] = {
      {"/Q", "/LIST", "site.lic"},  // the keys
      {"site.lic"},                 // the banner and the progress
  };
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(args.size());
    write("site.lic", kLicence);
    RunResult result = run(args, "", full_device);
    EXPECT_EQ(4, result.exit_code);
    EXPECT_EQ(eol("Error: Failed to write output file standard output\n"), result.errors);
    EXPECT_EQ(sorted, read("site.lic"));
    EXPECT_EQ(kLicence, read("site.bak"));
  }
}

TEST_F(ExitCodes, ABackupThatCannotBeRemovedGivesFive) {
  for (bool folder : {true, false}) {
    write("site.lic", kLicence);
    if (folder) {
      std::filesystem::create_directory(path("site.bak"));
    } else {
      write("site.bak", "old backup");
      if (!lock("site.bak")) GTEST_SKIP() << kCannotLock;
    }
    RunResult result = run({"/Q", "site.lic"});
    EXPECT_EQ(5, result.exit_code);
    EXPECT_EQ(eol("Error: Could not remove backup file " + path("site.bak") + "\n"), result.output);
    EXPECT_EQ(kLicence, read("site.lic"));
    unlock_path(path("site.bak"));
    std::filesystem::remove_all(path("site.bak"));
  }
}

// With /T the backup is made only of an earlier text file.
TEST_F(ExitCodes, AnInputNamedLikeItsBackupIsRefusedWithFive) {
  for (std::string mode : {"/Q", "/T"}) {
    write("site.bak", kLicence);
    write("site.txt", "old text");
    RunResult result = run({"/Q", mode, "site.bak"});
    EXPECT_EQ(5, result.exit_code) << mode;
    EXPECT_EQ(eol("Error: Could not remove backup file " + path("site.bak") + "\n"), result.output);
    EXPECT_EQ(kLicence, read("site.bak"));
    EXPECT_EQ("old text", read("site.txt"));
    EXPECT_EQ((std::vector<std::string>{"site.bak", "site.txt"}), files());
  }
}

// A file made read-only (its permission bits, or the Windows attribute) is not
// replaced, whoever runs the program, root included: nothing is changed.
TEST_F(ExitCodes, AReadOnlyFileIsNotReplacedAndGivesFour) {
  for (std::string target : {"site.lic", "site.txt"}) {
    SCOPED_TRACE(target);
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directory(folder_);
    write("site.lic", kLicence);
    write("site.txt", "old text");
    write("site.bak", "old backup");
    namespace fs = std::filesystem;
    fs::permissions(path(target),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    RunResult result = run({"/Q", target == "site.txt" ? "/T" : "/Q", "site.lic"});
    EXPECT_EQ(4, result.exit_code);
    EXPECT_EQ(eol("Error: Output file " + path(target) + " is read-only\n"), result.output);
    EXPECT_EQ(kLicence, read("site.lic"));
    EXPECT_EQ("old text", read("site.txt"));
    EXPECT_EQ("old backup", read("site.bak"));
    EXPECT_EQ((std::vector<std::string>{"site.bak", "site.lic", "site.txt"}), files());
    fs::permissions(path(target), fs::perms::owner_write, fs::perm_options::add);
  }
}

TEST_F(ExitCodes, ABackupThatCannotBeMadeGivesSixAndChangesNothing) {
  write("site.lic", kLicence);
  if (!lock(".")) GTEST_SKIP() << "this platform can't stop files being created in a folder";
  RunResult result = run({"/Q", "site.lic"});
  EXPECT_EQ(6, result.exit_code);
  EXPECT_EQ(eol("Error: Could not back-up original input file " + path("site.lic") + "\n"),
            result.output);
  EXPECT_EQ(kLicence, read("site.lic"));
  EXPECT_EQ(std::vector<std::string>{"site.lic"}, files());
}

// The input can be read and linked or copied, but not replaced: the backup made stays,
// and the input keeps all of its text.
TEST_F(ExitCodes, AnInputThatCannotBeReplacedGivesFourAndStaysWhole) {
  write("site.lic", kLicence);
  write("site.bak", "old backup");
  if (!lock("site.lic")) GTEST_SKIP() << kCannotLock;
  RunResult result = run({"/Q", "site.lic"});
  EXPECT_EQ(4, result.exit_code);
  EXPECT_EQ(eol("Error: Failed to write output file " + path("site.lic") + "\n"), result.output);
  EXPECT_EQ(kLicence, read("site.lic"));
  EXPECT_EQ(kLicence, read("site.bak"));
  EXPECT_EQ((std::vector<std::string>{"site.bak", "site.lic"}), files());
}

}  // namespace
