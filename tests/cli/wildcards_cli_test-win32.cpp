// Wildcards typed in cmd, which hands them to the program as typed: the program expands
// them, and checks the files they name as it checks files named one by one.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/cli_harness.h"

namespace fs = std::filesystem;

namespace {

// The tests run the program through cmd in a folder filled with small licence files, then check
// the exit code, the output and the bytes left on disk. make() writes kUnsorted under the names
// given, in_cmd() starts the run, and the checks compare against kSorted, which differs only in
// having the a01 line before the b01 line. The table test reuses one folder for all its cases, so
// it has to empty and refill it before a run.
const std::string kUnsorted = "HOST h\r\nLICENSE abc b01 1.0\r\nLICENSE abc a01 1.0\r\n";
const std::string kSorted = "HOST h\r\nLICENSE abc a01 1.0\r\nLICENSE abc b01 1.0\r\n";

class Wildcards : public CliTest {
 protected:
  // The program, by its full path, with `args`, as cmd runs it from the test's folder.
  RunResult in_cmd(const std::vector<std::string>& args) {
    // An unset COMSPEC gives null and a set one may be empty; both fall back to the fixed path.
    const char* comspec = getenv("COMSPEC");
    std::string cmd = comspec && *comspec ? comspec : "C:\\windows\\system32\\cmd.exe";
    // /c makes cmd run the rest of the line as a command and then exit, so the run ends by itself.
    std::vector<std::string> line{"/c", vornale_path()};
    line.insert(line.end(), args.begin(), args.end());
    return run_program(cmd, folder_, line, "");
  }

  void empty_folder() {
    for (const auto& entry : fs::directory_iterator(folder_)) fs::remove_all(entry.path());
  }

  // Each name holds kUnsorted; a name ending in '\' is a folder.
  void make(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      // back() needs a name that isn't empty.
      if (name.back() == '\\') {
        fs::create_directories(path(name));
      } else {
        fs::create_directories(fs::path(path(name)).parent_path());
        write(name, kUnsorted);
      }
    }
  }
};

struct Case {
  const char* why;
  std::vector<std::string> present;
  std::vector<std::string> args;
  int exit_code;
  // Names here must be spelled as in `present`, since the check looks them up by exact text.
  std::vector<std::string> sorted;  // every other file keeps its bytes
};

TEST_F(Wildcards, NameTheFilesThatMatchAndOnlyThose) {
  const Case cases[] = {
      {"a star, beside other files",
       {"a.lic", "b.lic", "c.lic", "notes.txt"},
       {"*.lic"},
       0,
       {"a.lic", "b.lic", "c.lic"}},
      {"no match: the pattern is not found", {"a.lic"}, {"*.xyz"}, 2, {}},
      {"folders are left out", {"a.lic", "old.lic\\"}, {"*.lic", "/Q"}, 0, {"a.lic"}},
      {"a question mark stands for one character",
       {"site1.lic", "site2.lic", "site10.lic"},
       {"site?.lic"},
       0,
       {"site1.lic", "site2.lic"}},
      {"a pattern in a folder", {"sub\\a.lic", "b.lic"}, {"sub\\*.lic"}, 0, {"sub\\a.lic"}},
      {"a name with [ is a name",
       {"site[1].lic", "site1.lic"},
       {"site[1].lic"},
       0,
       {"site[1].lic"}},
      {"[ in a pattern is an ordinary character",
       {"site[1].lic", "site1.lic"},
       {"*[1].lic"},
       0,
       {"site[1].lic"}},
      {"a run's leftover temporary file is no match for *",
       {"a.lic", ".vornale-1a2b3c.tmp"},
       {"*"},
       0,
       {"a.lic"}},
      {"nor for *.tmp, in any letter case",
       {"a.tmp", ".vornale-1a2b3c.tmp", ".VORNALE-0F0F0F.TMP"},
       {"*.tmp"},
       0,
       {"a.tmp"}},
      {"a pattern that only a leftover matches is not found",
       {".vornale-1a2b3c.tmp"},
       {"*.tmp"},
       2,
       {}},
      {"a licence, its backup and its text: refused before anything is touched",
       {"site.lic", "site.bak", "site.txt"},
       {"*.*"},
       1,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Files left by the case before, its backups included, would match this case's pattern and be
    // counted by files().
    empty_folder();
    make(c.present);
    RunResult result = in_cmd(c.args);
    EXPECT_EQ(c.exit_code, result.exit_code) << result.output << result.errors;
    for (const std::string& name : c.present) {
      if (name.back() == '\\') {
        EXPECT_TRUE(fs::is_directory(path(name))) << name;
        continue;
      }
      bool sorted = std::find(c.sorted.begin(), c.sorted.end(), name) != c.sorted.end();
      EXPECT_EQ(sorted ? kSorted : kUnsorted, read(name)) << name;
      if (sorted) {
        // The backup takes the file's name with the extension replaced and holds the bytes from
        // before the sort: a.lic is sorted and a.bak equals kUnsorted.
        EXPECT_EQ(kUnsorted, read(fs::path(name).replace_extension(".bak").string()));
      }
    }
    // The refused case starts with three files, so a count of three shows that no backup or
    // temporary file was added.
    if (c.exit_code == 1) {
      EXPECT_EQ(3u, files().size());
    }
  }
}

TEST_F(Wildcards, MatchesComeInNameOrderWithLetterCaseIgnored) {
  make({"c.lic", "B.lic", "a.lic"});
  RunResult result = in_cmd({"*.lic"});
  EXPECT_EQ(0, result.exit_code);
  size_t a = result.output.find(" * Processing " + path("a.lic"));
  size_t b = result.output.find(" * Processing " + path("B.lic"));
  size_t c = result.output.find(" * Processing " + path("c.lic"));
  // Checking c alone is enough: npos is the largest size_t, so if a or b were missing, a < b or b
  // < c would fail.
  ASSERT_NE(std::string::npos, c) << result.output;
  EXPECT_LT(a, b);
  EXPECT_LT(b, c);
}

TEST_F(Wildcards, AnUnmatchedPatternIsReportedAsTyped) {
  RunResult result = in_cmd({"*.xyz", "/Q"});
  EXPECT_EQ(2, result.exit_code);
  EXPECT_NE(std::string::npos, result.output.find(path("*.xyz") + " not found")) << result.output;
}

TEST_F(Wildcards, MoreThanThirtyFilesAreRefusedAsMoreParametersWouldBe) {
  std::vector<std::string> names;
  // This gives 100.lic to 130.lic, 31 files, one over the limit.
  for (int i = 0; i < 31; i++) names.push_back(std::to_string(100 + i) + ".lic");
  make(names);
  RunResult result = in_cmd({"*.lic", "/Q"});
  EXPECT_EQ(1, result.exit_code);
  EXPECT_NE(std::string::npos, result.output.find("Too many parameters")) << result.output;
  EXPECT_EQ(31u, files().size());
  EXPECT_EQ(kUnsorted, read("100.lic"));
}

}  // namespace
