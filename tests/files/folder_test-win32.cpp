// The folder that the run holds, reached by its own path: what becomes of a link on the
// path that led there afterwards does not lead the run elsewhere.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "files/folder.h"
#include "files/replace_file.h"
#include "tests/cli/cli_harness.h"
#include "tests/cli/links-win32.h"

namespace fs = std::filesystem;

namespace {

TEST(FolderWin32, ANewFileIsPutInTheFolderHeldAfterTheLinkThatLedThereIsRepointed) {
  const std::string scratch = scratch_root() + "\\repointed";
  fs::remove_all(scratch);
  fs::create_directories(scratch + "\\real");
  fs::create_directories(scratch + "\\decoy");
  {
    SymbolicLink alias(scratch, "alias", true);
    if (!alias.point_to("real")) GTEST_SKIP() << "no symbolic link can be made here";
    Folder folder;
    char name[kPathBytes + 1];
    ASSERT_TRUE(open_folder_of((scratch + "\\alias\\site.lic").c_str(), &folder, name));
    EXPECT_STREQ("site.lic", name);
    ASSERT_TRUE(alias.point_to("decoy"));

    bool name_taken = false;
    FILE* file = create_new_in(folder, "site.new", &name_taken);
    ASSERT_NE(nullptr, file);
    fputs("new text\r\n", file);
    ASSERT_TRUE(close_on_disk(file));
    Replacement target{&folder, name, name, Expected{Expected::kNothing, {}}, {}};
    EXPECT_EQ(Placed::kPlaced, put_in_place(target, "site.new"));
    close_folder(&folder);
  }
  EXPECT_TRUE(fs::exists(scratch + "\\real\\site.lic"));
  EXPECT_TRUE(fs::is_empty(scratch + "\\decoy"));
  fs::remove_all(scratch);
}

}  // namespace
