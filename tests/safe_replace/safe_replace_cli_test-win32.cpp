// Safe replacing where Windows has more to keep: the attributes and the access control
// list of the file replaced, which a text file made anew takes from the licence; and a
// licence reached through a link, whose target is the file replaced.
#include <windows.h>
// sddl.h needs windows.h before it.
#include <sddl.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/cli_harness.h"
#include "tests/cli/links-win32.h"

namespace fs = std::filesystem;

namespace {

const std::string kLicence = "HOST h\r\nLICENSE b x\r\nLICENSE a x\r\n";
const std::string kSorted = "HOST h\r\nLICENSE a x\r\nLICENSE b x\r\n";

struct KeptCase {
  std::vector<std::string> args;
  std::string target;     // the file written
  std::string model;      // the file it takes its protection from: the licence, always
  bool old_text = false;  // an earlier text file, with a new file's protection, is replaced
};

class SafeReplaceWin32 : public CliTest {
 protected:
  // A fresh folder with the licence, and the earlier text file when the case has one.
  void start(const KeptCase& c) {
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    write("site.lic", kLicence);
    if (c.old_text) write(c.target, "old text\r\n");
  }
};

const KeptCase kKeptCases[] = {
    {{"/Q", "site.lic"}, "site.lic", "site.lic"},
    {{"/Q", "/T", "site.lic"}, "site.txt", "site.lic", true},
    {{"/Q", "/T", "site.lic"}, "site.txt", "site.lic"},
};

// The access control list of a file as text, or "" when it can't be read.
std::string access_control_of(const std::string& path) {
  DWORD needed = 0;
  GetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
  std::vector<char> descriptor(needed);
  char* text = nullptr;
  if (needed == 0 ||
      !GetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), needed,
                        &needed) ||
      !ConvertSecurityDescriptorToStringSecurityDescriptorA(
          descriptor.data(), SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr)) {
    return "";
  }
  std::string result = text;
  LocalFree(text);
  return result;
}

bool set_access_control(const std::string& path, const char* sddl) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &descriptor,
                                                            nullptr)) {
    return false;
  }
  bool set = SetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION, descriptor) != 0;
  LocalFree(descriptor);
  return set;
}

// A rewritten licence keeps its own attributes; a text file takes the licence's, never
// those of the text file it replaces.
TEST_F(SafeReplaceWin32, TheAttributesOfTheLicenceAreKept) {
  for (const KeptCase& c : kKeptCases) {
    SCOPED_TRACE(c.target + " like " + c.model);
    start(c);
    ASSERT_TRUE(
        SetFileAttributesA(path(c.model).c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
    RunResult result = run(c.args);
    EXPECT_EQ(0, result.exit_code) << result.output;
    DWORD attributes = GetFileAttributesA(path(c.target).c_str());
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN) << attributes;
  }
}

// Administrators may do anything, users only read: the list the administrator gave the
// licence, not the one a new file would take from its folder.
TEST_F(SafeReplaceWin32, TheAccessControlListOfTheLicenceIsKept) {
  const char kList[] = "D:P(A;;FA;;;BA)(A;;FR;;;BU)";
  for (const KeptCase& c : kKeptCases) {
    SCOPED_TRACE(c.target + " like " + c.model);
    start(c);
    std::string before =
        set_access_control(path(c.model), kList) ? access_control_of(path(c.model)) : "";
    if (before.find("(A;;FR;;;BU)") == std::string::npos) {
      GTEST_SKIP() << "this system keeps no access control list of a file: " << before;
    }
    RunResult result = run(c.args);
    EXPECT_EQ(0, result.exit_code) << result.output;
    EXPECT_EQ(before, access_control_of(path(c.target)));
  }
}

// The folder passes full access for everyone on to every new file, and the licence's list
// is not protected from its folder: every file written has the licence's entries alone,
// its list protected, so that no later change of the folder's list adds one.
TEST_F(SafeReplaceWin32, AWrittenFileTakesNoEntryFromItsFolder) {
  const char kFolderList[] = "D:P(A;OICI;FA;;;BA)(A;OICI;FA;;;WD)";
  const char kList[] = "D:(A;;FA;;;BA)(A;;FR;;;BU)";
  for (const KeptCase& c : kKeptCases) {
    SCOPED_TRACE(c.target + " like " + c.model);
    start(c);
    std::string before =
        set_access_control(path(c.model), kList) ? access_control_of(path(c.model)) : "";
    if (!set_access_control(folder_, kFolderList) ||
        access_control_of(folder_).find("WD)") == std::string::npos ||
        before.find("(A;;FR;;;BU)") == std::string::npos) {
      GTEST_SKIP() << "this system keeps no access control list of a file: " << before;
    }
    RunResult result = run(c.args);
    EXPECT_EQ(0, result.exit_code) << result.output;
    const std::string after = access_control_of(path(c.target));
    EXPECT_EQ(std::string::npos, after.find("WD)")) << after;
    EXPECT_NE(std::string::npos, after.find("(A;;FR;;;BU)")) << after;
    if (c.model != c.target) {
      EXPECT_EQ("D:P(A;;FA;;;BA)(A;;FR;;;BU)", after);
    }
  }
}

struct LinkCase {
  const char* name;
  std::string input;
  std::string link;    // its name in the folder
  std::string target;  // what it leads to
  bool to_folder;
};

// As on POSIX: the file sorted is the link's target, its backup goes beside it, and the
// link stays as it was, leading to the sorted text. Nothing is made beside the link.
TEST_F(SafeReplaceWin32, ALicenceReachedThroughALinkIsSortedWhereTheLinkLeads) {
  const LinkCase cases[] = {
      {"a link to the licence", "link.lic", "link.lic", "real/site.lic", false},
      {"a link to its folder", "alias\\site.lic", "alias", "real", true},
  };
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_);
    fs::create_directories(path("real"));
    write("real/site.lic", kLicence);
    SymbolicLink link(folder_, c.link, c.to_folder);
    if (!link.point_to(c.target)) GTEST_SKIP() << "no symbolic link can be made here";
    RunResult result = run({"/Q", c.input});
    EXPECT_EQ(0, result.exit_code) << result.output;
    EXPECT_EQ(kSorted, read("real/site.lic"));
    EXPECT_EQ(kLicence, read("real/site.bak"));
    EXPECT_TRUE(same_file_at(path(c.input), path("real/site.lic")));
    EXPECT_EQ((std::vector<std::string>{c.link, "real"}), files());
    std::vector<std::string> beside;
    for (auto& entry : fs::directory_iterator(path("real"))) {
      beside.push_back(entry.path().filename().string());
    }
    std::sort(beside.begin(), beside.end());
    EXPECT_EQ((std::vector<std::string>{"site.bak", "site.lic"}), beside);
  }
}

}  // namespace
