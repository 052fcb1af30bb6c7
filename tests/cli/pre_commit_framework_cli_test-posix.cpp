// The hook that the repository offers (.pre-commit-hooks.yaml), run by the pre-commit
// framework itself, as a repository that names it runs it: from a repository of its own,
// pinned to a commit, over a commit of many licence files. pre-commit hands the files
// out in batches, one a processor, so each run of the program takes many of them.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/cli/cli_harness.h"
#include "tests/cli/process-posix.h"

namespace fs = std::filesystem;

namespace {

const std::string kSorted = "HOST h\r\nLICENSE a x\r\nLICENSE b x\r\n";
const std::string kUnsorted = "HOST h\r\nISV x\r\nLICENSE b x\r\n sig=2\r\nLICENSE a x\r\n";
constexpr int kLicences = 70;

// The program `name` as the PATH finds it; empty when it is not there.
std::string on_path(const std::string& name) {
  const char* path = getenv("PATH");
  std::string folders = path ? path : "";
  for (size_t start = 0; start <= folders.size();) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    std::string candidate = folders.substr(start, end - start) + "/" + name;
    if (end > start && access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

class PreCommitFramework : public CliTest {
 protected:
  void SetUp() override {
    CliTest::SetUp();
    pre_commit_ = on_path("pre-commit");
    git_ = on_path("git");
    if (pre_commit_.empty() || git_.empty()) {
      GTEST_SKIP() << "the pre-commit framework (and git) is not installed here";
    }
  }

  // Runs `program` in the folder `where` of the test's folder, the built vornale first on
  // the PATH, pre-commit's cache and git's settings in the test's folder.
  RunResult run_in(const std::string& where, const std::string& program,
                   const std::vector<std::string>& args) {
    std::string home = path("home");
    std::string folders = executable_folder() + ":" + getenv("PATH");
    return run_program_with(program, path(where), args, "", "", [&] {
      setenv("PATH", folders.c_str(), 1);
      setenv("HOME", home.c_str(), 1);
      setenv("PRE_COMMIT_HOME", (home + "/pre-commit").c_str(), 1);
      setenv("GIT_AUTHOR_NAME", "Vornale tests", 1);
      setenv("GIT_AUTHOR_EMAIL", "tests@vornale.invalid", 1);
      setenv("GIT_COMMITTER_NAME", "Vornale tests", 1);
      setenv("GIT_COMMITTER_EMAIL", "tests@vornale.invalid", 1);
      unsetenv("GIT_DIR");
      unsetenv("GIT_WORK_TREE");
    });
  }

  void git(const std::string& where, const std::vector<std::string>& args) {
    RunResult result = run_in(where, git_, args);
    ASSERT_EQ(0, result.exit_code) << result.output << result.errors;
  }

  // A repository that offers the hook, its definition committed; returns that commit.
  std::string make_hook_repository() {
    fs::create_directories(path("hooks"));
    fs::copy_file(fs::path(executable_folder()) / "pre-commit-hooks.yaml",
                  path("hooks/.pre-commit-hooks.yaml"));
    git("hooks", {"init", "-q"});
    git("hooks", {"add", "."});
    git("hooks", {"commit", "-q", "-m", "hook"});
    return run_in("hooks", git_, {"rev-parse", "HEAD"}).output.substr(0, 40);
  }

  std::string pre_commit_;
  std::string git_;
};

// Seventy licence files, one of them named like a switch and out of order: the hook
// fails on that one alone and names it, with nothing else in the log but pre-commit's
// own lines. Once it is sorted, the hook passes. Backups stay out of the repository.
TEST_F(PreCommitFramework, TheHookChecksEveryFileOfALargeCommitAndNamesTheOneOutOfOrder) {
  fs::create_directories(path("home"));
  std::string rev = make_hook_repository();
  ASSERT_EQ(40u, rev.size());
  fs::create_directories(path("repo/licences"));
  for (int i = 1; i < kLicences; i++)
    write("repo/licences/site" + std::to_string(i) + ".lic", kSorted);
  write("repo/licences/-bad.lic", kUnsorted);
  write("repo/.gitignore", "*.bak\n");
  write("repo/.pre-commit-config.yaml", "repos:\n  - repo: " + path("hooks") + "\n    rev: " + rev +
                                            "\n    hooks:\n      - id: vornale-check\n");
  git("repo", {"init", "-q"});
  git("repo", {"add", "."});

  RunResult refused = run_in("repo", pre_commit_, {"run", "--all-files", "--color=never"});
  std::string log = refused.output + refused.errors;
  EXPECT_EQ(1, refused.exit_code) << log;
  EXPECT_NE(std::string::npos, log.find("- exit code: 7")) << log;
  EXPECT_NE(std::string::npos,
            log.find("licences/-bad.lic:5: not in order: sorts before the entry at line 3\n"))
      << log;
  EXPECT_EQ(std::string::npos, log.find("Too many parameters")) << log;
  EXPECT_EQ(std::string::npos, log.find("RLM licence:")) << log;  // no banner
  EXPECT_EQ(std::string::npos, log.find("Processing")) << log;
  EXPECT_EQ(kUnsorted, read("repo/licences/-bad.lic"));

  RunResult sorted = run_in("repo", vornale_path(), {"/Q", "--", "licences/-bad.lic"});
  ASSERT_EQ(0, sorted.exit_code) << sorted.output;
  git("repo", {"add", "."});
  RunResult passed = run_in("repo", pre_commit_, {"run", "--all-files", "--color=never"});
  EXPECT_EQ(0, passed.exit_code) << passed.output << passed.errors;
  RunResult tracked = run_in("repo", git_, {"ls-files", "licences/-bad.bak"});
  EXPECT_EQ("", tracked.output);
}

}  // namespace
