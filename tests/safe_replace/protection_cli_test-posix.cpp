// The protection of every file a run writes: exactly the licence's, whatever the folder's
// default access control list would add; a list of several licences no more open than any
// of them; the text and list files writable by their owner; a read-only licence named as
// such. Run as root, with uid 65534 as the other user.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/cli_harness.h"

namespace fs = std::filesystem;

namespace {

const std::string kLicence = "HOST h\r\nLICENSE vornale bbbbb 1.0\r\nLICENSE vornale aaaaa 1.0\r\n";
constexpr uid_t kOtherUser = 65534;
constexpr gid_t kOtherGroup = 65534;
const char kAccessList[] = "system.posix_acl_access";

// The access control list of `file` as getfacl shows it, or "" when it can't be read.
std::string getfacl(const std::string& file) {
  std::string command = "getfacl --omit-header --absolute-names '" + file + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "";
  std::string text;
  char buffer[512];
  for (size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, got);
  pclose(pipe);
  return text;
}

bool has_access_list(const std::string& file) {
  return getxattr(file.c_str(), kAccessList, nullptr, 0) > 0;
}

// Whether the other user may open `file` with `flags`, as the kernel decides. The folder is
// reached through a descriptor opened before the user is taken on, as that user would
// reach a shared folder: the scratch folders above it are root's alone.
bool other_user_may_open(const std::string& file, int flags) {
  const fs::path name(file);
  int folder = open(name.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
  pid_t child = fork();
  if (child == 0) {
    bool opened = setgroups(0, nullptr) == 0 && setgid(kOtherGroup) == 0 &&
                  setuid(kOtherUser) == 0 && openat(folder, name.filename().c_str(), flags) >= 0;
    _exit(opened ? 0 : 1);
  }
  close(folder);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct stat status_of(const std::string& file) {
  struct stat status {};
  lstat(file.c_str(), &status);
  return status;
}

class WrittenProtection : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    if (geteuid() != 0) GTEST_SKIP() << "only root can give files to another user";
    // The other user must reach the folder to show what it may open there.
    chmod(folder_.c_str(), 0755);
  }

  // Runs setfacl with `arguments` on `name` in the folder; false where it can't.
  bool setfacl(const std::string& arguments, const std::string& name) const {
    std::string command = "setfacl " + arguments + " '" + path(name) + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
  }

  // A licence with its owner, group and bits, and an access control list for the other
  // user (setfacl's entry) when `entry` is not empty.
  bool licence(const std::string& name, uid_t owner, gid_t group, mode_t bits,
               const std::string& entry = "") const {
    write(name, kLicence);
    if (chown(path(name).c_str(), owner, group) != 0 || chmod(path(name).c_str(), bits) != 0) {
      return false;
    }
    return entry.empty() || setfacl("-m " + entry, name);
  }
};

struct InheritedCase {
  const char* name;
  std::vector<std::string> args;
  std::string written;
  bool own_list;  // the licence has an access control list of its own
};

// The folder's default list grants the other user everything: no file written takes that
// entry. Each has the licence's list exactly, or none when the licence has none, and the
// other user may read it only where the licence's own list says so. In stream mode the
// list is a new file of the runner's: the default bits, no list.
TEST_F(WrittenProtection, AWrittenFileKeepsNoEntryOfTheFoldersDefaultList) {
  if (!setfacl("-d -m u:65534:rwx", ".")) GTEST_SKIP() << "no access control lists here";
  const InheritedCase cases[] = {
      {"the rewrite", {"/Q", "site.lic"}, "site.lic", false},
      {"the rewrite", {"/Q", "site.lic"}, "site.lic", true},
      {"the text file", {"/Q", "/T", "site.lic"}, "site.txt", false},
      {"the text file", {"/Q", "/T", "site.lic"}, "site.txt", true},
      {"the default list", {"/Q", "/FILE", "site.lic"}, "site-list.txt", false},
      {"the default list", {"/Q", "/FILE", "site.lic"}, "site-list.txt", true},
      {"a named list", {"/Q", "/FILE:all.txt", "site.lic"}, "all.txt", false},
      {"a named list", {"/Q", "/FILE:all.txt", "site.lic"}, "all.txt", true},
  };
  for (const InheritedCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.own_list ? ", a licence with a list" : ", no list"));
    for (const std::string& name : files()) fs::remove(path(name));
    // The licence is made before the folder's default list, which it would take itself.
    ASSERT_TRUE(setfacl("-k", "."));
    ASSERT_TRUE(licence("site.lic", 0, 0, 0640, c.own_list ? "u:65534:r--" : ""));
    ASSERT_TRUE(setfacl("-d -m u:65534:rwx", "."));
    const std::string expected = getfacl(path("site.lic"));
    ASSERT_NE("", expected);

    RunResult result = run(c.args);
    ASSERT_EQ(0, result.exit_code) << result.output;
    EXPECT_EQ(expected, getfacl(path(c.written)));
    EXPECT_EQ(c.own_list, has_access_list(path(c.written)));
    EXPECT_EQ(0640u, status_of(path(c.written)).st_mode & 07777);
    EXPECT_EQ(c.own_list, other_user_may_open(path(c.written), O_RDONLY));
    EXPECT_FALSE(other_user_may_open(path(c.written), O_WRONLY));
  }

  for (const std::string& name : files()) fs::remove(path(name));
  ASSERT_TRUE(setfacl("-d -m u:65534:rwx", "."));
  ASSERT_EQ(0, run({"/Q", "/FILE:list.txt"}, kLicence).exit_code);
  mode_t mask = umask(0);
  umask(mask);
  EXPECT_FALSE(has_access_list(path("list.txt")));
  EXPECT_EQ(0666u & ~mask, status_of(path("list.txt")).st_mode & 07777);
  EXPECT_FALSE(other_user_may_open(path("list.txt"), O_WRONLY));
}

struct Licence {
  std::string name;
  uid_t owner;
  gid_t group;
  mode_t bits;
  std::string entry;  // setfacl's entry for its own list, or empty
};

struct SharedCase {
  const char* name;
  std::vector<Licence> licences;
  uid_t owner;
  gid_t group;
  mode_t bits;
  bool list;              // the list has the access control list all the licences have
  bool other_user_reads;  // uid 65534 may read the list
};

// One list of several licences is no more open than any of them: the owner, the group and
// the access control list only where all of them have the same (else root's, the runner's,
// and none), and only the bits all of them give, the list's owner besides allowed to write.
TEST_F(WrittenProtection, AListOfSeveralLicencesIsNoMoreOpenThanAnyOfThem) {
  const uid_t other = kOtherUser;
  const gid_t others = kOtherGroup;
  const SharedCase cases[] = {
      {"root's 0600 before the other user's 0644",
       {{"secret.lic", 0, 0, 0600, ""}, {"open.lic", other, others, 0644, ""}},
       0,
       0,
       0600,
       false,
       false},
      {"the other user's 0644 before root's 0600",
       {{"open.lic", other, others, 0644, ""}, {"secret.lic", 0, 0, 0600, ""}},
       0,
       0,
       0600,
       false,
       false},
      {"one owner and group, 0640 and 0604",
       {{"a.lic", other, others, 0640, ""}, {"b.lic", other, others, 0604, ""}},
       other,
       others,
       0600,
       false,
       true},
      {"one owner, two groups: the group gets no more than everyone",
       {{"a.lic", other, 0, 0644, ""}, {"b.lic", other, others, 0640, ""}},
       other,
       0,
       0600,
       false,
       true},
      {"three owners and modes",
       {{"a.lic", 0, 0, 0644, ""},
        {"b.lic", other, others, 0640, ""},
        {"c.lic", other, 0, 0604, ""}},
       0,
       0,
       0600,
       false,
       false},
      {"three of one owner and group, 0640, 0660 and 0644",
       {{"a.lic", other, others, 0640, ""},
        {"b.lic", other, others, 0660, ""},
        {"c.lic", other, others, 0644, ""}},
       other,
       others,
       0640,
       false,
       true},
      {"one list on both",
       {{"a.lic", 0, 0, 0640, "u:65534:r--"}, {"b.lic", 0, 0, 0640, "u:65534:r--"}},
       0,
       0,
       0640,
       true,
       true},
      {"a list on one: its group's own entry counts, not the mask",
       {{"a.lic", 0, 0, 0640, "u:65534:rw-"}, {"b.lic", 0, 0, 0660, ""}},
       0,
       0,
       0640,
       false,
       false},
      {"two different lists",
       {{"a.lic", 0, 0, 0640, "u:65534:r--"}, {"b.lic", 0, 0, 0640, "u:65533:r--"}},
       0,
       0,
       0640,
       false,
       false},
  };
  for (const SharedCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& name : files()) fs::remove(path(name));
    std::vector<std::string> args = {"/Q", "/FILE:all.txt"};
    for (const Licence& l : c.licences) {
      if (!licence(l.name, l.owner, l.group, l.bits, l.entry)) {
        GTEST_SKIP() << "no access control lists here";
      }
      args.push_back(l.name);
    }
    const std::string first_list = getfacl(path(c.licences[0].name));

    RunResult result = run(args);
    ASSERT_EQ(0, result.exit_code) << result.output;
    struct stat list = status_of(path("all.txt"));
    EXPECT_EQ(c.owner, list.st_uid);
    EXPECT_EQ(c.group, list.st_gid);
    EXPECT_EQ(c.bits, list.st_mode & 07777);
    EXPECT_EQ(c.list, has_access_list(path("all.txt")));
    if (c.list) {
      EXPECT_EQ(first_list, getfacl(path("all.txt")));
    }
    EXPECT_EQ(c.other_user_reads, other_user_may_open(path("all.txt"), O_RDONLY));
    // Only as the list's owner.
    EXPECT_EQ(c.owner == kOtherUser, other_user_may_open(path("all.txt"), O_WRONLY));
  }
}

struct WritableCase {
  const char* name;
  std::vector<std::string> args;
  uid_t owner;
  mode_t licence_bits;
  std::vector<std::string> written;  // each written with the licence's bits and its owner's w
  mode_t written_bits;
};

// The text and list files are the licence's with write permission for their owner alone,
// so the next run replaces them: /T twice on a read-only licence works both times, and the
// licence itself stays as it was.
TEST_F(WrittenProtection, TheTextAndListFilesStayWritableByTheirOwner) {
  const WritableCase cases[] = {
      {"/T on root's 0444", {"/Q", "/T", "site.lic"}, 0, 0444, {"site.txt"}, 0644},
      {"/T on the other user's 0440",
       {"/Q", "/T", "site.lic"},
       kOtherUser,
       0440,
       {"site.txt"},
       0640},
      {"/T with its list on 0400",
       {"/Q", "/T", "/FILE", "site.lic"},
       0,
       0400,
       {"site.txt", "site-list.txt"},
       0600},
      {"/T with a named list on 0444",
       {"/Q", "/T", "/FILE:all.txt", "site.lic"},
       0,
       0444,
       {"site.txt", "all.txt"},
       0644},
  };
  for (const WritableCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& name : files()) fs::remove(path(name));
    ASSERT_TRUE(licence("site.lic", c.owner, c.owner, c.licence_bits));
    for (int run_number = 1; run_number <= 2; run_number++) {
      SCOPED_TRACE("run " + std::to_string(run_number));
      RunResult result = run(c.args);
      EXPECT_EQ(0, result.exit_code) << result.output;
      for (const std::string& name : c.written) {
        struct stat written = status_of(path(name));
        EXPECT_EQ(c.written_bits, written.st_mode & 07777) << name;
        EXPECT_EQ(c.owner, written.st_uid) << name;
      }
      EXPECT_EQ(c.licence_bits, status_of(path("site.lic")).st_mode & 07777);
      EXPECT_EQ(kLicence, read("site.lic"));
    }
  }
}

struct ReadOnlyCase {
  const char* name;
  std::vector<std::string> args;
  std::string target;  // the file to be replaced
  uid_t owner;
  mode_t bits;
  int exit_code;
};

// Read-only is what the file's own bits say for the runner, root included: a file nobody
// may write is named read-only and left alone, while root replaces another user's 0644
// file as it may write it.
TEST_F(WrittenProtection, AFileWithoutWritePermissionIsNamedReadOnly) {
  const ReadOnlyCase cases[] = {
      {"root's 0444 licence", {"/Q", "site.lic"}, "site.lic", 0, 0444, 4},
      {"the other user's 0444 licence", {"/Q", "site.lic"}, "site.lic", kOtherUser, 0444, 4},
      {"an old 0444 text file", {"/Q", "/T", "site.lic"}, "site.txt", 0, 0444, 4},
      {"the other user's 0644 licence", {"/Q", "site.lic"}, "site.lic", kOtherUser, 0644, 0},
  };
  for (const ReadOnlyCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& name : files()) fs::remove(path(name));
    ASSERT_TRUE(licence("site.lic", 0, 0, 0644));
    write(c.target, kLicence);
    ASSERT_EQ(0, chown(path(c.target).c_str(), c.owner, c.owner));
    ASSERT_EQ(0, chmod(path(c.target).c_str(), c.bits));

    RunResult result = run(c.args);
    EXPECT_EQ(c.exit_code, result.exit_code);
    if (c.exit_code == 0) continue;
    EXPECT_EQ("Error: Output file " + path(c.target) + " is read-only\n", result.output);
    EXPECT_EQ(kLicence, read(c.target));
    EXPECT_FALSE(exists("site.bak"));
  }
}

}  // namespace
