// The list file's writes: appended to what the file holds, or replacing it.
#include "run/module_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/cli/cli_harness.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a scratch folder that is removed with its contents afterwards; path_ names a
// file in it that SetUp does not create.
class AppendToFile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(scratch_root()) / "append_to_file";
    fs::create_directories(folder_);
    path_ = (folder_ / "list.txt").string();
  }
  void TearDown() override { fs::remove_all(folder_); }

  // The temporary stream closes at the end of the statement, so the bytes are in the file before
  // the next call opens it. Binary mode keeps CR LF as given.
  void write(const std::string& bytes) const { std::ofstream(path_, std::ios::binary) << bytes; }
  std::string read() const {
    std::ifstream file(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
  }

  fs::path folder_;
  std::string path_;
};

TEST_F(AppendToFile, AppendsToTheFileOrReplacesIt) {
  struct Case {
    const char* why;
    const char* before;  // nullptr: no file
    const char* data;
    int length;
    int overwrite;
    const char* after;
  } cases[] = {
      {"appends to what is there", "head\r\n", "ab\r\n", 4, 0, "head\r\nab\r\n"},
      {"appends only length bytes", "head\r\n", "abcdef", 2, 0, "head\r\nab"},
      {"appending creates a missing file", nullptr, "ab", 2, 0, "ab"},
      {"appending nothing keeps the file", "head", "", 0, 0, "head"},
      {"overwriting replaces the file", "head\r\n", "ab", 2, 1, "ab"},
      {"overwriting with nothing empties it", "head", "", 0, 1, ""},
  };
  for (const Case& c : cases) {
    // Each row starts without the file that the row before it left, which the nullptr row depends
    // on.
    fs::remove(path_);
    if (c.before != nullptr) write(c.before);
    EXPECT_EQ(1, append_to_file(path_.c_str(), c.data, c.length, c.overwrite)) << c.why;
    EXPECT_EQ(c.after, read()) << c.why;
  }
}

TEST_F(AppendToFile, GivesZeroAndTouchesNothingWithoutAPathDataOrFolder) {
  // The call with null data names this very file and asks to overwrite, so a write that went ahead
  // would show as a change to this text.
  write("head");
  EXPECT_EQ(0, append_to_file(nullptr, "ab", 2, 0));
  EXPECT_EQ(0, append_to_file("", "ab", 2, 1));
  EXPECT_EQ(0, append_to_file(path_.c_str(), nullptr, 2, 1));
  // Appending creates a missing file, as the table above expects, but a missing folder makes the
  // call fail and is not created.
  std::string in_missing_folder = (folder_ / "missing" / "list.txt").string();
  EXPECT_EQ(0, append_to_file(in_missing_folder.c_str(), "ab", 2, 0));
  EXPECT_EQ("head", read());
  EXPECT_FALSE(fs::exists(folder_ / "missing"));
}

}  // namespace
