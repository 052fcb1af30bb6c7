// File names in every alphabet, as Windows users name their files: typed, expanded from
// a wildcard, in messages and in a list file's heading, all in UTF-8.
#include <cstdlib>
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

}  // namespace
