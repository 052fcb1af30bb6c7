// Bad input from the command line: huge arguments, bytes 0x80-0xFF, and input paths that
// name no ordinary file. Each gives its exit code and message; none crashes or hangs.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/cli_harness.h"
#include "tests/cli/process-posix.h"

namespace {

const std::string kLicence = "HOST h\r\nLICENSE b x\r\nLICENSE a x\r\n";
const std::string kSorted = "HOST h\r\nLICENSE a x\r\nLICENSE b x\r\n";

// Close to the longest single argument the kernel passes on (MAX_ARG_STRLEN, 128 KiB).
const size_t kHuge = 120000;

class BadArguments : public CliTest {
 protected:
  // A run that cannot hang the suite: after 30 seconds SIGALRM ends it (exit code 142).
  RunResult run_bounded(const std::vector<std::string>& args, const std::string& input = "") {
    return run_program_with(vornale_path(), folder_, args, input, "", [] { alarm(30); });
  }
};

struct HugeCase {
  const char* name;
  std::vector<std::string> args;
  int exit_code;
  std::string output;  // empty: no message
  std::string sorted_file;
};

TEST_F(BadArguments, HugeArgumentsAreRefusedOrIgnored) {
  const std::string huge_name(kHuge, 'n');
  const std::string huge_high_name(kHuge, '\xe9');
  const HugeCase cases[] = {
      {"a huge file name",
       {"/Q", huge_name},
       2,
       "Error: Input file " + huge_name + " has a path longer than 259 characters\n",
       ""},
      {"a huge name of bytes 0x80-0xFF",
       {"/Q", huge_high_name},
       2,
       "Error: Input file " + huge_high_name + " has a path longer than 259 characters\n",
       ""},
      {"a huge absolute path",
       {"/Q", "/" + huge_name, "site.lic"},
       2,
       "Error: Input file /" + huge_name + " has a path longer than 259 characters\n",
       ""},
      {"a huge switch", {"/Q", "-" + huge_name, "site.lic"}, 0, "", "site.lic"},
      // Cut to 260 characters the name would name another file: it is refused.
      {"a huge list file name",
       {"/Q", "/FILE:" + huge_name, "site.lic"},
       2,
       "Error: List file " + huge_name + " has a name longer than 260 characters\n",
       ""},
      // Without the ':' it is an absolute path, not the switch.
      {"a huge /FILE word",
       {"/Q", "/FILE" + huge_name, "site.lic"},
       2,
       "Error: Input file /FILE" + huge_name + " has a path longer than 259 characters\n",
       ""},
      {"a huge -FILE word",
       {"/Q", "-FILE" + huge_name, "site.lic"},
       2,
       "Error: List file " + huge_name.substr(1) + " has a name longer than 260 characters\n",
       ""},
  };
  for (const HugeCase& c : cases) {
    SCOPED_TRACE(c.name);
    write("site.lic", kLicence);
    RunResult result = run_bounded(c.args);
    EXPECT_EQ(c.exit_code, result.exit_code);
    EXPECT_EQ(eol(c.output), result.output);
    EXPECT_EQ(c.sorted_file.empty() ? kLicence : kSorted, read("site.lic"));
    std::filesystem::remove(path("site.bak"));
    EXPECT_EQ(std::vector<std::string>{"site.lic"}, files());
  }
}

// A list file name of 261 characters, whose first 260 name another file: cut, it would
// replace that file. It is refused, and nothing is touched.
TEST_F(BadArguments, AListFileNameOneCharacterTooLongTouchesNothing) {
  const std::string folder(200, 'f'), name(59, 'n');
  std::filesystem::create_directory(path(folder));
  write(folder + "/" + name, "an unrelated file");
  write("site.lic", kLicence);
  const std::string list = folder + "/" + name + "x";
  ASSERT_EQ(261u, list.size());
  RunResult result = run_bounded({"/Q", "/FILE:" + list, "site.lic"});
  EXPECT_EQ(2, result.exit_code);
  EXPECT_EQ(eol("Error: List file " + list + " has a name longer than 260 characters\n"),
            result.output);
  EXPECT_EQ("an unrelated file", read(folder + "/" + name));
  EXPECT_EQ(kLicence, read("site.lic"));
  EXPECT_EQ((std::vector<std::string>{folder, "site.lic"}), files());
}

// A list file's name that leads to a pipe or a device is not read to see what it holds,
// so the run does not wait on it; nor is it written, as no list takes its place.
TEST_F(BadArguments, AListFileThatIsAPipeOrADeviceKeepsNoRunWaiting) {
  ASSERT_EQ(0, mkfifo(path("pipe").c_str(), 0600));
  for (const std::string list : {"pipe", "/dev/zero"}) {
    SCOPED_TRACE(list);
    RunResult result = run_bounded({"/Q", "/FILE:" + list}, "LICENSE abc wid01 1.0\n");
    EXPECT_EQ(4, result.exit_code);
    EXPECT_EQ("", result.output);
    EXPECT_EQ("Error: List file " + list + " is not a regular file\n", result.errors);
  }
  struct stat status;
  ASSERT_EQ(0, lstat(path("pipe").c_str(), &status));
  EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

TEST_F(BadArguments, ManyArgumentsAreReadOneByOne) {
  std::vector<std::string> args(20000, "/Q");
  args.push_back("site.lic");
  write("site.lic", kLicence);
  RunResult result = run_bounded(args);
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ("", result.output);
  EXPECT_EQ(kSorted, read("site.lic"));

  args.insert(args.end(), 30, "other.lic");
  result = run_bounded(args);
  EXPECT_EQ(1, result.exit_code);
  EXPECT_EQ(eol("Error: Too many parameters: use Vornale /? for help and information\n"),
            result.output);
}

TEST_F(BadArguments, BytesAboveSevenBitsPassThroughNamesUnchanged) {
  // The module key, the product name, holds two of them.
  const std::string licence =
      "LICENSE abc \xe9\xff"
      "z9 1.0\r\n";
  const std::string name = "\xc4\xff\x80 lic.lic";
  const std::string stem = "\xc4\xff\x80 lic";
  write(name, licence);
  RunResult result = run_bounded({"/Q", "-\xd6\xff", "/FILE:\xe9\xfe.txt", name});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ("", result.output);
  EXPECT_EQ(licence, read(name));
  EXPECT_EQ(licence, read(stem + ".bak"));
  EXPECT_EQ("Sorted module list for " + path(name) +
                ":\r\n\xe9\xff"
                "z9\r\n1 module(s)\n",
            read("\xe9\xfe.txt"));

  result = run_bounded({"/Q", "\xff\xfe.lic"});
  EXPECT_EQ(2, result.exit_code);
  EXPECT_EQ(eol("Error: Input file " + path("\xff\xfe.lic") + " not found or can't be opened\n"),
            result.output);
}

struct NotAFileCase {
  const char* name;
  std::string input;  // relative to the folder, or absolute
  void (*make)(const std::string& at);
};

// A folder at the input path is covered with the other exit codes.
const NotAFileCase kNotAFile[] = {
    {"a FIFO (opening it would wait for a writer)", "pipe.lic",
     [](const std::string& at) { mkfifo(at.c_str(), 0600); }},
    {"a dangling symbolic link", "gone.lic",
     [](const std::string& at) { symlink("nowhere.lic", at.c_str()); }},
    {"a symbolic link to a folder", "folder.lic",
     [](const std::string& at) {
       std::filesystem::create_directory(at + ".d");
       symlink((at + ".d").c_str(), at.c_str());
     }},
    {"a device", "/dev/null", [](const std::string&) {}},
};

TEST_F(BadArguments, AnInputThatIsNoOrdinaryFileGivesThreeAndTouchesNothing) {
  for (const NotAFileCase& c : kNotAFile) {
    SCOPED_TRACE(c.name);
    std::string input = c.input[0] == '/' ? c.input : path(c.input);
    c.make(input);
    std::vector<std::string> before = files();
    RunResult result = run_bounded({"/Q", input});
    EXPECT_EQ(3, result.exit_code);
    // The message names the file the system would open: a link's target where it has one.
    std::string opened = std::filesystem::weakly_canonical(input).string();
    EXPECT_EQ(eol("Error: Failed to open input file " + opened + "\n"), result.output);
    EXPECT_EQ(before, files());
  }
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

TEST_F(BadArguments, ASymbolicLinkToALicenceFileSortsItsTargetAndStaysALink) {
  std::filesystem::create_directory(path("real"));
  write("real/site.lic", kLicence);
  symlink("real/site.lic", path("link.lic").c_str());
  RunResult result = run_bounded({"/Q", "link.lic"});
  EXPECT_EQ(0, result.exit_code);
  EXPECT_TRUE(std::filesystem::is_symlink(path("link.lic")));
  EXPECT_EQ(kSorted, read("real/site.lic"));
  EXPECT_EQ(kLicence, read("real/site.bak"));  // beside the file sorted, not the link
  EXPECT_EQ((std::vector<std::string>{"link.lic", "real"}), files());
}

}  // namespace
