// File names in every alphabet, as Windows users name their files: typed, expanded from
// a wildcard, in messages and in a list file's heading, all in UTF-8.
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/cli_harness.h"

namespace {

const std::string kUnsorted = "HOST h\r\nLICENSE abc b01 1.0\r\nLICENSE abc a01 1.0\r\n";
const std::string kSorted = "HOST h\r\nLICENSE abc a01 1.0\r\nLICENSE abc b01 1.0\r\n";

// A Latin name with an accent, a Cyrillic and a CJK one, beside a plain one; in the
// order of their names, letter case ignored.
const std::string kCafe = "caf\xc3\xa9";                   // café
const std::string kPlain = "plain";                        //
const std::string kCyrillic = "\xd0\xbb\xd0\xb8\xd1\x86";  // лиц
const std::string kCjk = "\xe8\xa8\xb1\xe5\x8f\xaf";       // 許可
const std::vector<std::string> kStems = {kCafe, kPlain, kCyrillic, kCjk};

class Names : public CliTest {
 protected:
  RunResult in_cmd(const std::vector<std::string>& args) {
    const char* comspec = getenv("COMSPEC");
    std::string cmd = comspec && *comspec ? comspec : "C:\\windows\\system32\\cmd.exe";
    std::vector<std::string> line{"/c", vornale_path()};
    line.insert(line.end(), args.begin(), args.end());
    return run_program(cmd, folder_, line, "");
  }

  std::string processing(const std::string& name) {
    return eol(" * Processing " + path(name) + " ...\n");
  }
};

TEST_F(Names, ATypedNameInEveryAlphabetIsSortedWithItsBackupBesideIt) {
  for (const std::string& stem : kStems) {
    SCOPED_TRACE(stem);
    write(stem + ".lic", kUnsorted);
    RunResult result = run({stem + ".lic"});
    EXPECT_EQ(0, result.exit_code) << result.output;
    EXPECT_EQ(kSorted, read(stem + ".lic"));
    EXPECT_EQ(kUnsorted, read(stem + ".bak"));
    EXPECT_NE(std::string::npos, result.output.find(processing(stem + ".lic"))) << result.output;
  }
}

TEST_F(Names, AWildcardNamesThemAllInNameOrder) {
  for (const std::string& stem : kStems) write(stem + ".lic", kUnsorted);
  RunResult result = in_cmd({"*.lic"});
  EXPECT_EQ(0, result.exit_code) << result.output;
  size_t last = 0;
  for (const std::string& stem : kStems) {
    SCOPED_TRACE(stem);
    EXPECT_EQ(kSorted, read(stem + ".lic"));
    EXPECT_EQ(kUnsorted, read(stem + ".bak"));
    size_t at = result.output.find(processing(stem + ".lic"));
    ASSERT_NE(std::string::npos, at) << result.output;
    EXPECT_LE(last, at);
    last = at;
  }
}

TEST_F(Names, TheTextFileAndTheListFileTakeTheName) {
  write(kCjk + ".lic", kUnsorted);
  RunResult result = run({kCjk + ".lic", "/T", "/Q", "/LIST", "/FILE"});
  EXPECT_EQ(0, result.exit_code) << result.output;
  EXPECT_TRUE(exists(kCjk + ".txt"));
  EXPECT_EQ(
      0u,
      read(kCjk + "-list.txt").rfind("Sorted module list for " + path(kCjk + ".lic") + ":\r\n", 0))
      << read(kCjk + "-list.txt");
}

TEST_F(Names, AMissingNameIsReportedAsTyped) {
  RunResult result = run({kCyrillic + ".lic", "/Q"});
  EXPECT_EQ(2, result.exit_code);
  EXPECT_NE(std::string::npos, result.output.find(path(kCyrillic + ".lic") + " not found"))
      << result.output;
}

// Paths near Windows' limit, in a folder of their own at the top of the drive: the
// tests' own folder leaves too little of the 259 characters to reach it.
class CyrillicPaths : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    char temp[MAX_PATH + 1];
    DWORD length = GetTempPathA(sizeof temp, temp);
    std::string drive = length >= 3 ? std::string(temp, 3) : "C:\\";
    for (int attempt = 0; attempt < 100; attempt++) {
      std::string folder = drive + "vornale-" + std::to_string(GetCurrentProcessId()) + "-" +
                           std::to_string(attempt);
      if (CreateDirectoryA(folder.c_str(), nullptr)) {
        std::filesystem::remove_all(folder_);
        folder_ = folder;
        return;
      }
    }
    GTEST_SKIP() << "needs a folder of its own at the top of drive " << drive;
  }

  // A licence whose full path is `characters` characters long, all of them Cyrillic but
  // the test's own folder, the separators and ".lic": in folders of at most 100 letters,
  // as a Linux file system under Wine takes 255 bytes a name (two bytes a letter). Its
  // name from the test's folder.
  std::string cyrillic_licence(int characters) {
    const std::string kLetter = "\xd0\xb4";  // д
    int left = characters - static_cast<int>(path("").size()) - 4;
    std::string name;
    for (; left > 101; left -= 101) {
      for (int i = 0; i < 100; i++) name += kLetter;
      std::string folder = path(name);
      std::filesystem::create_directory(std::u8string(folder.begin(), folder.end()));
      name += "\\";
    }
    for (int i = 0; i < left; i++) name += kLetter;
    name += ".lic";
    write(name, kUnsorted);
    std::string full = path(name);
    EXPECT_EQ(characters, MultiByteToWideChar(CP_UTF8, 0, full.c_str(), -1, nullptr, 0) - 1);
    return name;
  }
};

// Windows counts a path's characters in UTF-16, one for each Cyrillic letter, where UTF-8
// takes two bytes: a path of 259 characters is within its limit whatever its alphabet.
struct CyrillicPathCase {
  const char* what;
  int characters;  // the licence's full path
  std::vector<std::string> switches;
  const char* written;  // what the run writes beside the licence, after its stem
};

TEST_F(CyrillicPaths, WithinTheLimitAreSortedInEveryMode) {
  // 200 letters: a folder of 100 and a name of 100.
  int two_hundred = static_cast<int>(path("").size()) + 100 + 1 + 100 + 4;
  const CyrillicPathCase kCases[] = {
      {"200 letters, rewritten", two_hundred, {}, ".bak"},
      {"200 letters, /T", two_hundred, {"/T"}, ".txt"},
      {"200 letters, its list", two_hundred, {"/FILE"}, "-list.txt"},
      {"259 characters, rewritten", 259, {}, ".bak"},
      {"259 characters, /T", 259, {"/T"}, ".txt"},
  };
  for (const CyrillicPathCase& row : kCases) {
    SCOPED_TRACE(row.what);
    std::string name = cyrillic_licence(row.characters);
    std::vector<std::string> args = {"/Q", name};
    args.insert(args.end(), row.switches.begin(), row.switches.end());
    RunResult result = run(args);
    EXPECT_EQ(0, result.exit_code) << result.output;
    EXPECT_EQ("", result.output);
    std::string stem = name.substr(0, name.size() - 4);
    EXPECT_TRUE(exists(stem + row.written));
    if (row.switches.empty()) {
      EXPECT_EQ(kSorted, read(name));
    }
  }
}

TEST_F(CyrillicPaths, OverTheLimitAreReportedAsTooLongAndLeftAsTheyAre) {
  const CyrillicPathCase kCases[] = {
      {"the licence's own path", 260, {}, " has a path longer than 259 characters\n"},
      {"its list beside it",
       255,
       {"/FILE"},
       " leaves no room within 259 characters for the files written beside it\n"},
  };
  for (const CyrillicPathCase& row : kCases) {
    SCOPED_TRACE(row.what);
    std::string name = cyrillic_licence(row.characters);
    std::vector<std::string> args = {"/Q", name};
    args.insert(args.end(), row.switches.begin(), row.switches.end());
    RunResult result = run(args);
    EXPECT_EQ(2, result.exit_code);
    EXPECT_EQ(eol("Error: Input file " + name + row.written), result.output);
    EXPECT_EQ(kUnsorted, read(name));
    EXPECT_FALSE(exists(name.substr(0, name.size() - 4) + ".bak"));
  }
}

}  // namespace
