// The hook that the repository offers pre-commit (.pre-commit-hooks.yaml), run as
// pre-commit runs it: its entry split into words, the first found as the installed
// program, and the repository's files that its pattern matches given after the rest, as
// paths from the repository's top, from there.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/cli/cli_harness.h"

namespace {

namespace fs = std::filesystem;

// The fields of the hook definition's one hook, as `key: value` lines, quotes taken off.
std::map<std::string, std::string> read_hook() {
  std::ifstream file(fs::path(executable_folder()) / "pre-commit-hooks.yaml");
  std::map<std::string, std::string> fields;
  std::regex field(R"(^-?\s*([a-z_]+):\s*(.*?)\s*$)");
  std::smatch match;
  for (std::string line; std::getline(file, line);) {
    if (!std::regex_match(line, match, field)) continue;
    std::string value = match[2];
    bool quoted =
        value.size() >= 2 && (value[0] == '\'' || value[0] == '"') && value.back() == value[0];
    fields[match[1]] = quoted ? value.substr(1, value.size() - 2) : value;
  }
  return fields;
}

std::vector<std::string> words(const std::string& text) {
  std::istringstream stream(text);
  std::vector<std::string> all;
  for (std::string word; stream >> word;) all.push_back(word);
  return all;
}

// The pattern as pre-commit's regular expressions read it: a leading (?i) ignores case.
std::regex files_pattern(std::string pattern) {
  auto flags = std::regex::ECMAScript;
  if (pattern.rfind("(?i)", 0) == 0) {
    pattern.erase(0, 4);
    flags |= std::regex::icase;
  }
  return std::regex(pattern, flags);
}

const std::string kUnsorted =
    "HOST demo 0a1b2c3d4e5f 5053\r\nISV widgets\r\n"
    "LICENSE widgets wid07 2.1 31-dec-2027 5\r\n sig=\"AAA\"\r\n"
    "LICENSE widgets ab001 1.0 12-jan-2027 10\r\n sig=\"BBB\"\r\n";
const std::string kSorted =
    "HOST h\r\nLICENSE gadgets gd100 3.0 permanent\r\nLICENSE gadgets gd200 3.0 permanent\r\n";

class PreCommitHook : public CliTest {
 protected:
  // The fixture repository: two licence files, one out of order, and files the hook
  // leaves alone, licence text among them.
  void make_repository() {
    fs::create_directories(path("licences"));
    write("licences/site.lic", kUnsorted);
    write("licences/lab.LIC", kSorted);
    write("notes.txt", kUnsorted);
    write("README.md", "The site's licences.\n");
  }

  // The repository's files that the hook takes, as pre-commit names them: from the top,
  // with '/' between the parts, in name order.
  std::vector<std::string> matched_files(const std::regex& pattern) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
      if (!entry.is_regular_file()) continue;
      std::string name = fs::relative(entry.path(), folder_).generic_string();
      if (std::regex_search(name, pattern)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  RunResult run_hook() {
    std::map<std::string, std::string> hook = read_hook();
    EXPECT_EQ("vornale-check", hook["id"]);
    EXPECT_EQ("system", hook["language"]);  // the program on the PATH, run as it is
    EXPECT_EQ("true", hook["pass_filenames"]);
    std::vector<std::string> entry = words(hook["entry"]);
    EXPECT_FALSE(entry.empty());
    if (entry.empty()) return {};
    EXPECT_EQ("vornale", entry[0]);
    std::vector<std::string> args(entry.begin() + 1, entry.end());
    std::vector<std::string> files = matched_files(files_pattern(hook["files"]));
    EXPECT_EQ((std::vector<std::string>{"licences/lab.LIC", "licences/site.lic"}), files);
    args.insert(args.end(), files.begin(), files.end());
    return run(args);
  }
};

TEST_F(PreCommitHook, RefusesAnUnsortedLicenceUntilVornaleSortsIt) {
  make_repository();
  RunResult refused = run_hook();
  EXPECT_EQ(7, refused.exit_code);
  EXPECT_EQ("", refused.output);
  // The finding as a CI log shows it, the file named as the hook gave it.
  const std::string finding =
      eol("licences/site.lic:5: not in order: sorts before the entry at line 3\n");
  EXPECT_TRUE(
      refused.errors.size() >= finding.size() &&
      refused.errors.compare(refused.errors.size() - finding.size(), finding.size(), finding) == 0)
      << refused.errors;
  EXPECT_EQ(std::string::npos, refused.errors.find("lab.LIC:")) << refused.errors;
  EXPECT_EQ(kUnsorted, read("licences/site.lic"));

  ASSERT_EQ(0, run({"/Q", "licences/site.lic"}).exit_code);
  RunResult passed = run_hook();
  EXPECT_EQ(0, passed.exit_code) << passed.errors;
  EXPECT_EQ("", passed.output);
  EXPECT_EQ(std::string::npos, passed.errors.find("not in order")) << passed.errors;
}

}  // namespace
