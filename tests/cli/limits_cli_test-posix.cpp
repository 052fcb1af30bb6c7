// The program within the limits that a system may set: a small stack, an address space in
// proportion to the input, and inputs too large to read whole that are no text at all.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/cli/cli_harness.h"
#include "tests/cli/process-posix.h"

namespace {

constexpr bool kSanitized = VORNALE_SANITIZED;

void limit(int resource, rlim_t bytes) {
  rlimit value{bytes, bytes};
  setrlimit(resource, &value);
}

// An unsorted licence of `entries` entries, enough for every kind of sort the run makes.
std::string licence_of(int entries) {
  std::string text = "HOST h 5053\r\nISV v\r\n";
  for (int i = 0; i < entries; i++) {
    int key = (i * 7919) % entries;
    text += "LICENSE v p" + std::to_string(key) + " 1.0 permanent 1\r\n  sig=\"" +
            std::to_string(key * 31) + "\"\r\n";
  }
  return text;
}

struct StackCase {
  const char* name;
  std::vector<std::string> args;
  bool piped;  // the licence on standard input
};

class Limits : public CliTest {
 protected:
  struct Outcome {
    RunResult result;
    std::vector<std::string> files;
    std::string licence;
  };

  // Runs `c` on `text` in a fresh folder, with `in_child` called before the program starts.
  Outcome run_case(const StackCase& c, const std::string& text,
                   const std::function<void()>& in_child) {
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    if (!c.piped) write("x.lic", text);
    RunResult result =
        run_program_with(vornale_path(), folder_, c.args, c.piped ? text : "", "", in_child);
    return {result, files(), c.piped ? "" : read("x.lic")};
  }
};

// Every mode, and the error that standard error carries, with a stack of 64 KiB: the
// same outcome as with the usual 8 MiB.
TEST_F(Limits, EveryModeRunsOnASmallStack) {
  const StackCase cases[] = {
      {"rewrite", {"x.lic"}, false},
      {"/T", {"/T", "x.lic"}, false},
      {"/LIST", {"/LIST", "x.lic"}, false},
      {"/FILE", {"/FILE", "x.lic"}, false},
      {"/FILE named", {"/FILE:l.txt", "x.lic"}, false},
      {"/CHECK", {"/CHECK", "x.lic"}, false},
      {"/NOSORT", {"/NOSORT", "x.lic"}, false},
      {"stream", {}, true},
      {"stream /LIST /FILE", {"/LIST", "/FILE:l.txt"}, true},
      {"an input that is not there", {"missing.lic"}, false},
  };
  const std::string texts[] = {licence_of(3000), "\xFF\xFEL\0I\0"};
  for (const std::string& text : texts) {
    for (const StackCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (text[0] == 'H' ? "" : ", UTF-16"));
      Outcome usual = run_case(c, text, [] {});
      Outcome small = run_case(c, text, [] { limit(RLIMIT_STACK, 64 << 10); });
      EXPECT_EQ(usual.result.exit_code, small.result.exit_code);
      EXPECT_EQ(usual.result.output, small.result.output);
      EXPECT_EQ(usual.result.errors, small.result.errors);
      EXPECT_EQ(usual.files, small.files);
      EXPECT_EQ(usual.licence, small.licence);
    }
  }
}

// Header lines lie in the input's own memory, one block for all of them: 20 MB of
// two-byte lines sort within an address space of 1.3 times that and 64 MiB.
TEST_F(Limits, HeaderLinesTakeMemoryInProportionToTheInput) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers reserve address space of their own";
  constexpr size_t kInput = 20'000'000;
  std::string lines;
  lines.reserve(kInput);
  while (lines.size() < kInput) lines += "a\n";
  std::string expected;
  expected.reserve(kInput / 2 * 3);
  while (expected.size() < kInput / 2 * 3) expected += "a\r\n";
  const rlim_t address_space = kInput / 10 * 13 + (64 << 20);
  for (bool piped : {false, true}) {
    SCOPED_TRACE(piped ? "stream" : "rewrite");
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    write("x.lic", lines);
    write("out.lic", "");
    std::vector<std::string> args =
        piped ? std::vector<std::string>{"/Q"} : std::vector<std::string>{"/Q", "x.lic"};
    RunResult result =
        run_program_with(vornale_path(), folder_, args, piped ? lines : "",
                         piped ? path("out.lic") : "", [=] { limit(RLIMIT_AS, address_space); });
    EXPECT_EQ(0, result.exit_code) << result.output << result.errors;
    EXPECT_TRUE(expected == read(piped ? "out.lic" : "x.lic"));
  }
}

// A licence of 100 MB sorts within an address space of 1.3 times its size and 16 MiB,
// whatever its line ends: with line feeds alone its entries each need a byte more than
// they take (their terminator), and the room is made once, without a second copy of the
// text; with CR LF or a lone CR every line is written back with CR LF.
TEST_F(Limits, ALargeLicenceSortsWithinItsShareOfMemoryWhateverItsLineEnds) {
  if (kSanitized) GTEST_SKIP() << "the sanitizers reserve address space of their own";
  const int kEntries = 500'000;
  std::string lines = "HOST h 5053\nISV v\n";
  lines.reserve(size_t{205} * kEntries);
  for (int i = 0; i < kEntries; i++) {
    std::string key = std::to_string((i * 7919LL) % kEntries);
    lines += "LICENSE v p" + key + " 1.0 31-dec-2027 10 share=uh start=01-jan-2026\n";
    lines += " issued=01-jan-2026 options=QR _ck=3e1f9a07c2 sig=\"KQ3X7PL0M2A9D8F6G4H" + key + "\n";
    lines += " 1J5K3L7Z9X2C4V6B8N0M1Q3W5E7R9T2Y4U6I8O0P1A3S5D7F9G2H4J6K8L0\"\n";
  }
  const size_t line_count = 3 * size_t{kEntries} + 2;
  const size_t written_size = lines.size() - line_count + 2 * line_count;
  for (const char* line_end : {"\n", "\r\n", "\r"}) {
    SCOPED_TRACE(line_end[0] == '\n' ? "LF" : line_end[1] ? "CR LF" : "CR");
    std::string text;
    text.reserve(lines.size() + line_count);
    for (char c : lines) c == '\n' ? text += line_end : text += c;
    const rlim_t address_space = text.size() / 10 * 13 + (16 << 20);
    write("x.lic", text);
    text = std::string();
    RunResult result = run_program_with(vornale_path(), folder_, {"/Q", "x.lic"}, "", "",
                                        [=] { limit(RLIMIT_AS, address_space); });
    EXPECT_EQ(0, result.exit_code) << result.output << result.errors;
    std::string sorted = read("x.lic");
    EXPECT_EQ(written_size, sorted.size());
    EXPECT_EQ(0u, sorted.find("HOST h 5053\r\nISV v\r\nLICENSE v p0 ")) << sorted.substr(0, 80);
  }
}

// A NUL byte ends the reading where it is found: a sparse file of 4 GiB, mostly zeros that
// no disk holds, is refused after its first bytes, from a file and from standard input,
// also where the address space would not hold it all.
TEST_F(Limits, ALargeFileOfZerosIsRefusedAfterItsFirstBytes) {
  const std::string text = "LICENSE a x 1\n";
  write("zeros.lic", text);
  ASSERT_EQ(0, truncate(path("zeros.lic").c_str(), off_t{4} << 30));
  auto small = [] {
    if (!kSanitized) limit(RLIMIT_AS, rlim_t{256} << 20);
  };
  for (bool piped : {false, true}) {
    SCOPED_TRACE(piped ? "standard input" : "a file");
    int in = open(path(piped ? "zeros.lic" : "empty").c_str(), O_RDONLY | O_CREAT, 0600);
    int out = open(path("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int err = open(path("err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> args =
        piped ? std::vector<std::string>{"/Q"} : std::vector<std::string>{"/Q", "zeros.lic"};
    pid_t child = start_program(vornale_path(), folder_, args, in, out, small, err);
    int status = 0;
    waitpid(child, &status, 0);
    for (int fd : {in, out, err}) close(fd);
    EXPECT_EQ(3, exit_code_of(status));
    std::string name = piped ? "standard input" : path("zeros.lic");
    std::string message = "Error: Input file " + name + " is not a text file\n";
    EXPECT_EQ(piped ? "" : message, read("out"));
    EXPECT_EQ(piped ? message : "", read("err"));
  }
}

}  // namespace
