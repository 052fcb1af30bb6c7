// Safe replacing where POSIX has more to keep or more ways to name a file: permission
// bits and owners, symbolic links, "..", and absolute paths that look like switches.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/cli_harness.h"

namespace fs = std::filesystem;

namespace {

const std::string kLicence = "HOST h\r\nLICENSE b x\r\nLICENSE a x\r\n";
const std::string kSorted = "HOST h\r\nLICENSE a x\r\nLICENSE b x\r\n";

using SafeReplacePosix = CliTest;

struct KeptCase {
  std::vector<std::string> args;
  std::string target;  // the file replaced
  mode_t mode;
};

// The replacement takes the permission bits of the file it replaces and, where the
// run may give them (as root), its owner and group; the backup is the old file itself.
TEST_F(SafeReplacePosix, PermissionsAndOwnerOfTheReplacedFileAreKept) {
  const bool root = geteuid() == 0;
  const uid_t owner = root ? 65534 : geteuid();
  const gid_t group = root ? 65534 : getegid();
  const KeptCase cases[] = {
      {{"/Q", "site.lic"}, "site.lic", 0600},       {{"/Q", "site.lic"}, "site.lic", 0640},
      {{"/Q", "site.lic"}, "site.lic", 0755},       {{"/Q", "/T", "site.lic"}, "site.txt", 0600},
      {{"/Q", "/T", "site.lic"}, "site.txt", 0640},
  };
  for (const KeptCase& c : cases) {
    SCOPED_TRACE(c.target + " " + std::to_string(c.mode));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    write("site.lic", kLicence);
    write("site.txt", "old text\r\n");
    ASSERT_EQ(0, chmod(path(c.target).c_str(), c.mode));
    ASSERT_EQ(0, chown(path(c.target).c_str(), owner, group));
    struct stat before;
    stat(path(c.target).c_str(), &before);

    RunResult result = run(c.args);
    EXPECT_EQ(0, result.exit_code) << result.output;
    struct stat after, backup;
    ASSERT_EQ(0, stat(path(c.target).c_str(), &after));
    ASSERT_EQ(0, stat(path("site.bak").c_str(), &backup));
    EXPECT_NE(before.st_ino, after.st_ino);  // replaced, not written in place
    EXPECT_EQ(before.st_ino, backup.st_ino);
    EXPECT_EQ(c.mode, after.st_mode & 07777);
    EXPECT_EQ(owner, after.st_uid);
    EXPECT_EQ(group, after.st_gid);
  }
}

struct NamedCase {
  const char* name;
  std::string input;  // as typed
  int exit_code;
  std::string sorted;  // the file that ends up sorted, or empty
};

// The file sorted is the one the system opens by the name typed; a name that would
// make the run delete the input's only name is refused.
TEST_F(SafeReplacePosix, TheFileSortedIsTheOneTheSystemOpens) {
  const NamedCase cases[] = {
      // link/.. is the folder above link's target, not this folder.
      {"a link and ..", "link/../site.lic", 0, "real/site.lic"},
      {"a link to a link", "twice.lic", 0, "real/site.lic"},
      // Deleting the old backup would delete the input itself.
      {"a link to its own backup name", "own.lic", 5, ""},
  };
  for (const NamedCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_);
    fs::create_directories(path("real/deep"));
    write("site.lic", kLicence);       // the decoy that the text alone would name
    write("real/site.lic", kLicence);  // the file the system opens
    fs::create_directory_symlink("real/deep", path("link"));
    fs::create_symlink("link/../site.lic", path("twice.lic"));
    write("own.bak", kLicence);
    fs::create_symlink("own.bak", path("own.lic"));

    RunResult result = run({"/Q", c.input});
    EXPECT_EQ(c.exit_code, result.exit_code) << result.output;
    for (const std::string name : {"site.lic", "real/site.lic", "own.bak"}) {
      EXPECT_EQ(name == c.sorted ? kSorted : kLicence, read(name)) << name;
    }
    EXPECT_EQ(c.sorted.empty() ? "" : kLicence, read("real/site.bak"));
    EXPECT_TRUE(fs::is_symlink(path("own.lic")));
    EXPECT_TRUE(fs::is_symlink(path("twice.lic")));
  }
}

// Typed with '/', an absolute path that begins like the switch is a path: only /FILE
// alone or /FILE: (with a name or without) is the switch. The file its tail would have
// named as a list file survives, and standard input is not read.
TEST_F(SafeReplacePosix, AnAbsolutePathBeginningLikeTheFileSwitchIsAPath) {
  write("sentinel", "keep");
  const std::string args[] = {"/files" + path("sentinel"), "/FILEs" + path("sentinel"),
                              "/file=" + path("sentinel")};
  for (const std::string& arg : args) {
    SCOPED_TRACE(arg);
    RunResult result = run({"/Q", arg}, "HOST from standard input\n");
    EXPECT_EQ(2, result.exit_code);
    EXPECT_EQ(eol("Error: Input file " + arg + " not found or can't be opened\n"), result.output);
    EXPECT_EQ("keep", read("sentinel"));
  }
}

}  // namespace
