// Symbolic links that another user planted on the way to a licence file: root sorting a
// user's licence must not be led to a file that only root may read or write. The tests
// plant the links as that user (uid 65534) would, so they run only as root.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/cli_harness.h"
#include "tests/cli/process-posix.h"

namespace fs = std::filesystem;

namespace {

const std::string kLicence = "HOST h\r\nLICENSE b x\r\nLICENSE a x\r\n";
const std::string kSorted = "HOST h\r\nLICENSE a x\r\nLICENSE b x\r\n";
const std::string kSecret = "HOST root-only\r\nLICENSE z secret\r\nLICENSE y secret\r\n";
constexpr uid_t kOtherUser = 65534;

class LinksAcrossUsers : public CliTest {
 protected:
  // user/ belongs to the other user; root-only/conf to root, readable by nobody else.
  void SetUp() override {
    CliTest::SetUp();
    if (geteuid() != 0) GTEST_SKIP() << "only root can plant links as another user";
    fs::create_directories(path("user"));
    chown(path("user").c_str(), kOtherUser, kOtherUser);
    fs::create_directories(path("root-only"));
    chmod(path("root-only").c_str(), 0700);
    write("root-only/conf", kSecret);
    chmod(path("root-only/conf").c_str(), 0600);
    write("user/own.lic", kLicence);
    chown(path("user/own.lic").c_str(), kOtherUser, kOtherUser);
  }

  std::vector<std::string> files_in(const std::string& folder) const {
    std::vector<std::string> names;
    for (auto& entry : fs::directory_iterator(path(folder))) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
};

struct LinkCase {
  const char* name;
  std::string link;    // planted in user/
  std::string target;  // what it says
  std::string input;   // as typed
  int exit_code;
};

// A link of the other user's is followed only to the other user's own file.
TEST_F(LinksAcrossUsers, ALinkOfAnotherUserIsFollowedOnlyToThatUsersFiles) {
  const LinkCase cases[] = {
      {"the licence a link to root's file", "site.lic", "../root-only/conf", "user/site.lic", 3},
      {"a folder on the way a link to root's", "dir", "../root-only", "user/dir/conf", 3},
      {"the licence a link to the user's own file", "site.lic", "own.lic", "user/site.lic", 0},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(plant_link_as(kOtherUser, path("user"), c.link, c.target));
    RunResult result = run({"/Q", c.input});
    EXPECT_EQ(c.exit_code, result.exit_code);
    EXPECT_EQ(kSecret, read("root-only/conf"));
    EXPECT_EQ(std::vector<std::string>{"conf"}, files_in("root-only"));
    if (c.exit_code == 3) {
      EXPECT_EQ(eol("Error: Input file " + path(c.input) +
                    " is reached through a link owned by another user\n"),
                result.output);
      EXPECT_EQ(kLicence, read("user/own.lic"));
      std::vector<std::string> left = {c.link, "own.lic"};
      std::sort(left.begin(), left.end());
      EXPECT_EQ(left, files_in("user"));
    } else {
      EXPECT_EQ(kSorted, read("user/own.lic"));
      EXPECT_EQ(kLicence, read("user/own.bak"));
    }
    fs::remove(path("user/" + c.link));
    fs::remove(path("user/own.bak"));
    write("user/own.lic", kLicence);
  }
}

}  // namespace
