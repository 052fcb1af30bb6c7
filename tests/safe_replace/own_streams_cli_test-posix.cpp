// The files a run writes are never the file that its own standard output or standard
// error goes to, however that file is named: /dev/stdout, /proc/self/fd/N, a link of the
// user's own, a hard link. The shell's log stays as it was, with the refusal after it,
// and nothing else is touched.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/cli_harness.h"
#include "tests/cli/process-posix.h"

namespace fs = std::filesystem;

namespace {

const std::string kUnsorted = "HOST h\r\nLICENSE b x 1\r\nLICENSE a x 1\r\n";
const std::string kSorted = "HOST h\r\nLICENSE a x 1\r\nLICENSE b x 1\r\n";
const std::string kEarlier = "an earlier line of the log\n";

struct StreamCase {
  const char* name;
  std::vector<std::string> args;  // after /Q; site.lic is the input where one is named
  std::string out;                // the file standard output is appended to
  std::string err;                // the file standard error is appended to
  std::string log;                // the file with an earlier line, where link.txt leads
  bool stream;                    // site.lic comes on standard input
  int exit_code;
  std::string message;  // after "Error: ", on the message stream; empty: none
};

class OwnStreams : public CliTest {
 protected:
  // Runs the program with its standard streams appended to files of the folder, as
  // `>>` does, and returns its exit code.
  int run_with_streams(const StreamCase& c) {
    std::vector<std::string> args = {"/Q"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    int in = open(c.stream ? path("site.lic").c_str() : "/dev/null", O_RDONLY);
    int out = open(path(c.out).c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
    int err = open(path(c.err).c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644);
    pid_t child = start_program(
        vornale_path(), folder_, args, in, out, [] {}, err);
    close(in);
    close(out);
    close(err);
    int status = 0;
    waitpid(child, &status, 0);
    return exit_code_of(status);
  }
};

// Each case's log holds an earlier line, as a shell's log does. A list
// or text file over the run's own standard output or error is refused before anything
// is touched: the log keeps its line, the licence is as it was, no backup is made. In
// stream mode a list over standard output's file keeps its own words, since it would
// take the place of the licence text.
TEST_F(OwnStreams, AFileTheRunWritesIsNeverTheFileItsOwnStreamsGoTo) {
  const std::string text = path("site.txt");
  const StreamCase cases[] = {
      {"rewrite, the list /dev/stdout",
       {"site.lic", "/FILE:/dev/stdout"},
       "log.txt",
       "err",
       "log.txt",
       false,
       1,
       "List file /dev/stdout is the file standard output goes to"},
      {"rewrite, the list /proc/self/fd/2",
       {"site.lic", "/FILE:/proc/self/fd/2"},
       "out",
       "log.txt",
       "log.txt",
       false,
       1,
       "List file /proc/self/fd/2 is the file standard error goes to"},
      {"rewrite, the list a link to the log",
       {"site.lic", "/FILE:link.txt"},
       "log.txt",
       "err",
       "log.txt",
       false,
       1,
       "List file link.txt is the file standard output goes to"},
      {"rewrite, the list a hard link of the log",
       {"site.lic", "/FILE:hard.txt"},
       "out",
       "log.txt",
       "log.txt",
       false,
       1,
       "List file hard.txt is the file standard error goes to"},
      {"rewrite, the input's own list is the log",
       {"site.lic", "/FILE"},
       "site-list.txt",
       "err",
       "site-list.txt",
       false,
       1,
       "List file " + path("site-list.txt") + " is the file standard output goes to"},
      {"/T, the text file is standard output's",
       {"/T", "site.lic"},
       "site.txt",
       "err",
       "site.txt",
       false,
       1,
       "Text file " + text + " is the file standard output goes to"},
      {"/T, the text file is standard error's",
       {"/T", "site.lic"},
       "out",
       "site.txt",
       "site.txt",
       false,
       1,
       "Text file " + text + " is the file standard error goes to"},
      {"/T, the list /dev/stderr",
       {"/T", "site.lic", "/FILE:/dev/stderr"},
       "out",
       "log.txt",
       "log.txt",
       false,
       1,
       "List file /dev/stderr is the file standard error goes to"},
      {"stream, the list /dev/stderr",
       {"/FILE:/dev/stderr"},
       "out",
       "log.txt",
       "log.txt",
       true,
       1,
       "List file /dev/stderr is the file standard error goes to"},
      {"stream, the list a link to standard output's file",
       {"/FILE:link.txt"},
       "log.txt",
       "err",
       "log.txt",
       true,
       1,
       "List file link.txt would overwrite licence text"},
      {"stream, the list /dev/stdin",
       {"/FILE:/dev/stdin"},
       "out",
       "err",
       "log.txt",
       true,
       1,
       "List file /dev/stdin would overwrite licence text"},
      {"rewrite, a list beside a redirected log",
       {"site.lic", "/FILE:list.txt"},
       "log.txt",
       "err",
       "log.txt",
       false,
       0,
       ""},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    write("site.lic", kUnsorted);
    write(c.log, kEarlier);
    fs::create_symlink(c.log, path("link.txt"));
    fs::create_hard_link(path(c.log), path("hard.txt"));
    EXPECT_EQ(c.exit_code, run_with_streams(c));
    const std::string messages = read(c.stream ? c.err : c.out);
    if (c.exit_code == 0) {
      EXPECT_EQ(kSorted, read("site.lic"));
      EXPECT_EQ(kEarlier, read(c.log));
      continue;
    }
    const std::string error = "Error: " + c.message + "\n";
    EXPECT_EQ(error, messages.substr(messages.size() - std::min(messages.size(), error.size())));
    EXPECT_EQ(0u, read(c.log).find(kEarlier));
    EXPECT_EQ(kUnsorted, read("site.lic"));
    EXPECT_FALSE(exists("site.bak"));
    EXPECT_TRUE(fs::is_symlink(path("link.txt")));
  }
}

}  // namespace
