// The files a run writes beside the licence (its text file, its list file) go the
// licence's way: reached link by link under the same rule, in a folder held open, with
// the licence's protection, and only once the licence's output is in place. Each case
// sets up what an attacker or a clumsy administrator would, then checks the sound result.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/cli_harness.h"
#include "tests/cli/file_lock.h"
#include "tests/cli/process-posix.h"

namespace fs = std::filesystem;

namespace {

const std::string kLicence = "HOST h\r\nLICENSE vornale aaaaa 1.0\r\nLICENSE vornale bbbbb 1.0\r\n";
const std::string kUnsorted =
    "HOST h\r\nLICENSE vornale bbbbb 1.0\r\nLICENSE vornale aaaaa 1.0\r\n";
const std::string kSingleLine =
    "HOST h\r\nLICENSE vornale aaaaa 1.0\t\r\nLICENSE vornale bbbbb 1.0\t\r\n";
constexpr uid_t kOtherUser = 65534;

class WrittenFiles : public CliTest {
 protected:
  struct stat status_of(const std::string& name) const {
    struct stat status {};
    lstat(path(name).c_str(), &status);
    return status;
  }
};

struct ProtectionCase {
  const char* name;
  bool planted;     // planted by another user, open to all, in a shared sticky folder
  mode_t old_mode;  // the old text file's bits
};

// Root sorts a 0600 licence to its text file: whatever the old text file's owner and
// bits, the new one is the licence's, and the old one is the backup.
TEST_F(WrittenFiles, TheTextFileTakesTheLicencesProtectionNeverTheOldTextFiles) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can plant a file as another user";
  const ProtectionCase cases[] = {
      {"planted by another user", true, 0666},
      {"an old 0644 text file", false, 0644},
  };
  for (const ProtectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    chmod(folder_.c_str(), 01777);
    write("site.lic", kUnsorted);
    chmod(path("site.lic").c_str(), 0600);
    if (c.planted) {
      ASSERT_TRUE(plant_file_as(kOtherUser, folder_, "site.txt", c.old_mode));
    } else {
      write("site.txt", "old text");
      chmod(path("site.txt").c_str(), c.old_mode);
    }
    ino_t old_text = status_of("site.txt").st_ino;
    RunResult result = run({"/Q", "/T", "site.lic"});
    EXPECT_EQ(0, result.exit_code) << result.output;
    EXPECT_EQ(kSingleLine, read("site.txt"));
    struct stat text = status_of("site.txt");
    EXPECT_EQ(0600u, text.st_mode & 07777);
    EXPECT_EQ(0u, text.st_uid);
    EXPECT_EQ(0u, text.st_gid);
    EXPECT_EQ(old_text, status_of("site.bak").st_ino);
    EXPECT_EQ(kUnsorted, read("site.lic"));
  }
}

// The list file takes the licence's protection too; in stream mode it is a new file of
// the runner's.
TEST_F(WrittenFiles, TheListFileTakesTheLicencesProtection) {
  write("site.lic", kUnsorted);
  chmod(path("site.lic").c_str(), 0640);
  write("site-list.txt", "old list");
  chmod(path("site-list.txt").c_str(), 0666);
  ASSERT_EQ(0, run({"/Q", "/FILE", "site.lic"}).exit_code);
  EXPECT_EQ(0640u, status_of("site-list.txt").st_mode & 07777);

  write("module-list.txt", "old list");
  chmod(path("module-list.txt").c_str(), 0600);
  mode_t mask = umask(0);
  umask(mask);
  ASSERT_EQ(0, run({"/Q", "/FILE"}, kUnsorted).exit_code);
  EXPECT_EQ(0666u & ~mask, status_of("module-list.txt").st_mode & 07777);
}

struct WrittenNameCase {
  const char* name;
  std::vector<std::string> args;
  std::string link;    // made at the written name, by the runner or by another user
  std::string target;  // what the link says
  bool planted;        // by another user, in a shared sticky folder
  int exit_code;
  std::string message;  // after "Error: "
};

// A link at a written name is followed only to an ordinary file, and only under the
// input's rule; anything else stops the run before any input is touched.
TEST_F(WrittenFiles, ALinkAtAWrittenNameIsFollowedOnlyToAnOrdinaryFileOfItsRule) {
  const bool root = geteuid() == 0;
  const WrittenNameCase cases[] = {
      {"the list a link to a device",
       {"/FILE:list.txt"},
       "list.txt",
       "/dev/null",
       false,
       4,
       "List file list.txt is not a regular file"},
      {"the list a link to a pipe",
       {"/FILE:list.txt"},
       "list.txt",
       "pipe",
       false,
       4,
       "List file list.txt is not a regular file"},
      {"the list a link to nowhere",
       {"/FILE:list.txt"},
       "list.txt",
       "missing",
       false,
       4,
       "List file list.txt is not a regular file"},
      {"the list is /dev/stdout",
       {"/FILE:/dev/stdout"},
       "",
       "",
       false,
       4,
       "List file /dev/stdout is not a regular file"},
      {"the list another user's link",
       {"/FILE:list.txt"},
       "list.txt",
       "root-list.txt",
       true,
       4,
       "List file list.txt is reached through a link owned by another user"},
      {"the text file a link to a device",
       {"/T"},
       "site.txt",
       "/dev/null",
       false,
       4,
       "Text file " + path("site.txt") + " is not a regular file"},
      {"the text file another user's link",
       {"/T"},
       "site.txt",
       "root-list.txt",
       true,
       4,
       "Text file " + path("site.txt") + " is reached through a link owned by another user"},
      // Looked through for licence text only where the run could reach it: the answer is
      // the link's refusal, not what lies behind it.
      {"the list another user's link to root's licence",
       {"/FILE:list.txt"},
       "list.txt",
       "root-licence.lic",
       true,
       4,
       "List file list.txt is reached through a link owned by another user"},
      {"the list a descriptor the run does not have",
       {"/FILE:/proc/self/fd/9"},
       "",
       "",
       false,
       4,
       "Failed to write list file /proc/self/fd/9"},
      {"the list in a folder of the system's",
       {"/FILE:/proc/list.txt"},
       "",
       "",
       false,
       4,
       "Failed to write list file /proc/list.txt"},
      {"the list a link of one's own to a file",
       {"/FILE:list.txt"},
       "list.txt",
       "root-list.txt",
       false,
       0,
       ""},
  };
  for (const WrittenNameCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.planted && !root) continue;
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    chmod(folder_.c_str(), 01777);
    ASSERT_EQ(0, mkfifo(path("pipe").c_str(), 0600));
    write("site.lic", kUnsorted);
    write("root-list.txt", "root's list");
    chmod(path("root-list.txt").c_str(), 0600);
    write("root-licence.lic", kLicence);
    chmod(path("root-licence.lic").c_str(), 0600);
    if (c.planted) {
      ASSERT_TRUE(plant_link_as(kOtherUser, folder_, c.link, c.target));
    } else if (!c.link.empty()) {
      ASSERT_EQ(0, symlink(c.target.c_str(), path(c.link).c_str()));
    }
    std::vector<std::string> args = {"/Q", "site.lic"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    RunResult result = run(args);
    EXPECT_EQ(c.exit_code, result.exit_code);
    if (c.exit_code != 0) {
      EXPECT_EQ("Error: " + c.message + "\n", result.output);
      EXPECT_EQ(kUnsorted, read("site.lic"));
      EXPECT_EQ("root's list", read("root-list.txt"));
      EXPECT_EQ(kLicence, read("root-licence.lic"));
      EXPECT_FALSE(exists("site.bak"));
    } else {
      EXPECT_EQ(kLicence, read("site.lic"));
      EXPECT_EQ(0u, read("root-list.txt").find("Sorted module list for " + path("site.lic")));
    }
    if (!c.link.empty()) {
      EXPECT_TRUE(fs::is_symlink(path(c.link)));
    }
    EXPECT_TRUE(fs::is_fifo(path("pipe")));
  }
}

// A run that stops before the licence's output is in place leaves the old list as it was.
TEST_F(WrittenFiles, ARunThatFailsLeavesTheOldListByteForByte) {
  const std::string old_list = "Sorted module list for an earlier run:\r\nold\r\n1 module(s)\n";
  // A folder at the backup's name: exit 5.
  write("site.lic", kUnsorted);
  write("site-list.txt", old_list);
  fs::create_directory(path("site.bak"));
  write("site.bak/keep", "");
  RunResult result = run({"/Q", "/FILE", "site.lic"});
  EXPECT_EQ(5, result.exit_code);
  EXPECT_EQ(old_list, read("site-list.txt"));
  EXPECT_EQ(kUnsorted, read("site.lic"));
  fs::remove_all(path("site.bak"));

  // A folder where no backup can be made: exit 6, the named list elsewhere untouched.
  fs::create_directory(path("locked"));
  write("locked/site.lic", kUnsorted);
  write("list.txt", old_list);
  if (!lock_path(path("locked"))) GTEST_SKIP() << "this machine can't lock a folder";
  result = run({"/Q", "/FILE:list.txt", "locked/site.lic"});
  unlock_path(path("locked"));
  EXPECT_EQ(6, result.exit_code);
  EXPECT_EQ(old_list, read("list.txt"));
  EXPECT_EQ(kUnsorted, read("locked/site.lic"));
}

// In stream mode the list must not take the place of the file the sorted text goes to.
TEST_F(WrittenFiles, AListOverTheFileOfStandardOutputIsRefused) {
  write("module-list.txt", "");
  RunResult result = run({"/FILE", "/Q"}, kUnsorted, path("module-list.txt"));
  EXPECT_EQ(1, result.exit_code);
  EXPECT_EQ("Error: List file module-list.txt would overwrite licence text\n", result.errors);
  EXPECT_EQ("", read("module-list.txt"));
  EXPECT_EQ(std::vector<std::string>{"module-list.txt"}, files());
}

}  // namespace
