// Safe replacing where POSIX has more to keep or more ways to name a file: permission
// bits and owners, symbolic links, "..", and absolute paths that look like switches.
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/cli_harness.h"
#include "tests/cli/process-posix.h"

namespace fs = std::filesystem;

namespace {

const std::string kLicence = "HOST h\r\nLICENSE b x\r\nLICENSE a x\r\n";
const std::string kSorted = "HOST h\r\nLICENSE a x\r\nLICENSE b x\r\n";

struct KeptCase {
  std::vector<std::string> args;
  std::string target;  // the file written
  std::string model;   // the file it takes its protection from: itself, or the licence
  mode_t mode;
  bool old_text = false;  // an earlier text file, open to all and root's, is replaced
};

class SafeReplacePosix : public CliTest {
 protected:
  // A fresh folder with the licence, which gets the case's permission bits, and the
  // earlier text file when the case has one, readable and writable by everyone.
  void start(const KeptCase& c) {
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    write("site.lic", kLicence);
    if (c.old_text) {
      write(c.target, "old text\r\n");
      chmod(path(c.target).c_str(), 0666);
    }
    chmod(path(c.model).c_str(), c.mode);
  }
};

// The replacement takes the permission bits of the licence and, where the run may give
// them (as root), its owner and group; the backup is the old file itself. A text file
// takes the licence's, never those of the text file it replaces: it holds the same
// signatures (an old 0666 text file beside a 0600 licence becomes 0600).
TEST_F(SafeReplacePosix, PermissionsAndOwnerOfTheReplacedFileAreKept) {
  const bool root = geteuid() == 0;
  const uid_t owner = root ? 65534 : geteuid();
  const gid_t group = root ? 65534 : getegid();
  const KeptCase cases[] = {
      {{"/Q", "site.lic"}, "site.lic", "site.lic", 0600},
      {{"/Q", "site.lic"}, "site.lic", "site.lic", 0640},
      {{"/Q", "site.lic"}, "site.lic", "site.lic", 0755},
      {{"/Q", "/T", "site.lic"}, "site.txt", "site.lic", 0600, true},
      {{"/Q", "/T", "site.lic"}, "site.txt", "site.lic", 0640, true},
      {{"/Q", "/T", "site.lic"}, "site.txt", "site.lic", 0600},
      {{"/Q", "/T", "site.lic"}, "site.txt", "site.lic", 0640},
  };
  for (const KeptCase& c : cases) {
    SCOPED_TRACE(c.target + " like " + c.model + " " + std::to_string(c.mode));
    start(c);
    bool replaced = c.model == c.target || c.old_text;
    ASSERT_EQ(0, chown(path(c.model).c_str(), owner, group));
    struct stat before;
    stat(path(c.target).c_str(), &before);

    RunResult result = run(c.args);
    EXPECT_EQ(0, result.exit_code) << result.output;
    struct stat after, backup;
    ASSERT_EQ(0, stat(path(c.target).c_str(), &after));
    EXPECT_EQ(c.mode, after.st_mode & 07777);
    EXPECT_EQ(owner, after.st_uid);
    EXPECT_EQ(group, after.st_gid);
    EXPECT_EQ(replaced, stat(path("site.bak").c_str(), &backup) == 0);
    if (replaced) {
      EXPECT_NE(before.st_ino, after.st_ino);  // replaced, not written in place
      EXPECT_EQ(before.st_ino, backup.st_ino);
    }
  }
}

// An attribute's bytes, or "" when the file has none of that name.
std::string attribute(const std::string& file, const char* name) {
  char value[4096];
  ssize_t length = getxattr(file.c_str(), name, value, sizeof value);
  return length < 0 ? "" : std::string(value, length);
}

// The access control list lets one more user write the licence, so the group's bits show
// its mask, rw-, while the group itself may only read; the extended attribute is the
// administrator's note. Both stay with every file replaced or made: without the list the
// group could write.
TEST_F(SafeReplacePosix, AccessControlListAndExtendedAttributesAreKept) {
  const char kAcl[] = "system.posix_acl_access";
  const KeptCase cases[] = {
      {{"/Q", "site.lic"}, "site.lic", "site.lic", 0640},
      {{"/Q", "/T", "site.lic"}, "site.txt", "site.lic", 0640, true},
      {{"/Q", "/T", "site.lic"}, "site.txt", "site.lic", 0640},
  };
  for (const KeptCase& c : cases) {
    SCOPED_TRACE(c.target + " like " + c.model);
    start(c);
    std::string list = "setfacl -m u:65534:rw '" + path(c.model) + "' 2>/dev/null";
    if (std::system(list.c_str()) != 0) GTEST_SKIP() << "no access control lists here";
    if (setxattr(path(c.model).c_str(), "user.origin", "vendor", 6, 0) != 0) {
      GTEST_SKIP() << "no user attributes here";
    }
    const std::string acl = attribute(path(c.model), kAcl);
    ASSERT_NE("", acl);
    struct stat model;
    ASSERT_EQ(0, stat(path(c.model).c_str(), &model));

    RunResult result = run(c.args);
    EXPECT_EQ(0, result.exit_code) << result.output;
    EXPECT_EQ(acl, attribute(path(c.target), kAcl));
    EXPECT_EQ("vendor", attribute(path(c.target), "user.origin"));
    struct stat after;
    ASSERT_EQ(0, stat(path(c.target).c_str(), &after));
    EXPECT_EQ(model.st_mode & 07777, after.st_mode & 07777);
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

// In stream mode the list file must not be the file that standard input is redirected
// from, licence lines or not: the header-only file would be replaced by its own list.
TEST_F(SafeReplacePosix, AListFileOverTheRedirectedInputIsRefused) {
  const std::string header_only = "HOST h\r\nISV vornale\r\n";
  for (const std::string& text : {kLicence, header_only}) {
    write("s.lic", text);
    std::string file = path("s.lic");
    RunResult result = run_program_with(vornale_path(), folder_, {"/Q", "/FILE:s.lic"}, "", "",
                                        [&] { freopen(file.c_str(), "rb", stdin); });
    EXPECT_EQ(1, result.exit_code);
    EXPECT_EQ("Error: List file s.lic would overwrite licence text\n", result.errors);
    EXPECT_EQ("", result.output);
    EXPECT_EQ(text, read("s.lic"));
    EXPECT_EQ(std::vector<std::string>{"s.lic"}, files());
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
