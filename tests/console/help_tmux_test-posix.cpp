// The POSIX build in a real terminal: vornale runs in a detached tmux window of 80 x 25,
// keys are sent to it and the window's text is read back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/help_text.h"
#include "console/version.h"
#include "tests/cli/cli_harness.h"

namespace {

// Runs a shell command; returns its standard output.
std::string run(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[4096];
  size_t count;
  while ((count = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, count);
  pclose(pipe);
  return output;
}

std::string read_file(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// A tmux server of its own, with one 80 x 25 window running the shell `script` in a
// scratch folder, where the script leaves its files.
class TmuxWindow {
 public:
  explicit TmuxWindow(const std::string& script) {
    char folder_template[] = "/tmp/vornale-tmux-XXXXXX";
    if (mkdtemp(folder_template) == nullptr) return;
    folder_ = folder_template;
    std::ofstream(folder_ + "/script.sh") << "cd " << folder_ << "\n" << script << "\nsleep 600\n";
    tmux_ = "tmux -L vornale-test-" + std::to_string(getpid()) + " -f /dev/null ";
    // tmux wants to know the outer terminal's type even when nothing is attached.
    if (getenv("TERM") == nullptr) setenv("TERM", "xterm", 1);
    std::string session = "new-session -d -x 80 -y 25 'sh " + folder_ + "/script.sh'";
    started_ = system((tmux_ + session).c_str()) == 0;
  }

  ~TmuxWindow() {
    if (started_) run(tmux_ + "kill-server 2>/dev/null");
    if (!folder_.empty()) run("rm -rf '" + folder_ + "'");
  }

  bool started() const { return started_; }
  const std::string& folder() const { return folder_; }

  void send(const std::string& key) { run(tmux_ + "send-keys " + key); }

  // The window's rows as text, trailing blanks dropped; `-e` keeps the colours.
  std::vector<std::string> rows(const std::string& options = "") {
    auto lines = split_lines(run(tmux_ + "capture-pane -p " + options));
    lines.resize(25);
    return lines;
  }

  // Waits until `row` (0-based) reads `text`, for at most 20 seconds; returns the rows.
  std::vector<std::string> await_row(int row, const std::string& text) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    auto now_rows = rows();
    while (now_rows[row] != text && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      now_rows = rows();
    }
    return now_rows;
  }

  // Waits until the script has written `name`, for at most 20 seconds; returns its text.
  std::string await_file(const std::string& name) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    std::string path = folder_ + "/" + name;
    while (access(path.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return read_file(path);
  }

 private:
  std::string folder_;
  std::string tmux_;
  bool started_ = false;
};

const std::string kMorePrompt = "-- More (ESC quits) --";
const std::string kEndPrompt = "-- End - ESC to Close --";

// In 25 rows a page is 23 lines, and pages begin at multiples of 23.
constexpr int kPage = 23;
const int kLineCount = static_cast<int>(help_text.size());

// The last line of the page that begins at line `first`.
int page_end(int first) {
  return std::min(first + kPage, kLineCount) - 1;
}

// What the top row shows once the page that begins at `first` is on the screen: its
// first line, or the end prompt alone when the page is past the text.
std::string top_row(int first) {
  return first < kLineCount ? help_text[first] : kEndPrompt;
}

// The rows show help lines `first` to `last` from the top, then `prompt`.
::testing::AssertionResult shows_page(const std::vector<std::string>& rows, int first, int last,
                                      const std::string& prompt) {
  std::vector<std::string> expected;
  for (int line = first; line <= last; line++) expected.push_back(help_text[line]);
  expected.push_back(prompt);
  expected.resize(rows.size());
  if (rows == expected) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure() << "the window shows:\n";
  for (const std::string& row : rows) failure << "|" << row << "\n";
  return failure;
}

TEST(HelpInATerminal, PagesWithTheKeysAndEscLeavesTheTerminalSane) {
  ASSERT_EQ(system("command -v tmux > /dev/null"), 0) << "tmux is needed for this test";
  TmuxWindow window(vornale_path() +
                    " /?\n"
                    "status=$?\n"
                    "stty -a > modes\n"
                    "echo \"exit=$status\" > status\n"
                    "echo \"exit=$status\"");
  ASSERT_TRUE(window.started());

  ASSERT_GT(kLineCount, 2 * kPage) << "the text no longer fills two pages";
  // End shows the last page, whole or short; Page Up there the page before it.
  const int last_page = kLineCount - kLineCount % kPage;
  const int page_before = std::max(last_page - kPage, 0);

  EXPECT_TRUE(shows_page(window.await_row(23, kMorePrompt), 0, page_end(0), kMorePrompt));
  window.send("NPage");
  EXPECT_TRUE(shows_page(window.await_row(0, top_row(kPage)), kPage, page_end(kPage), kMorePrompt));
  window.send("Home");
  EXPECT_TRUE(shows_page(window.await_row(0, top_row(0)), 0, page_end(0), kMorePrompt));
  window.send("End");
  EXPECT_TRUE(
      shows_page(window.await_row(0, top_row(last_page)), last_page, kLineCount - 1, kEndPrompt));
  window.send("PPage");
  EXPECT_TRUE(shows_page(window.await_row(0, top_row(page_before)), page_before,
                         page_end(page_before), kMorePrompt));
  window.send("Escape");

  EXPECT_EQ(window.await_file("status"), "exit=0\n");
  std::string modes = read_file(window.folder() + "/modes");
  for (const char* mode : {"icanon", "echo", "isig", "icrnl", "ixon"})
    EXPECT_TRUE(
        std::regex_search(modes, std::regex(std::string("(^|[ ;\n])") + mode + "([ ;\n]|$)")))
        << mode << " is off:\n"
        << modes;
  // The prompt's row was blanked, the text above it stays, and the shell's next output
  // starts at the beginning of the blanked row.
  auto rows = window.await_row(23, "exit=0");
  EXPECT_EQ(rows[0], help_text[page_before]);
  EXPECT_EQ(rows[22], help_text[page_end(page_before)]);
  EXPECT_EQ(rows[23], "exit=0");
}

TEST(BannerInATerminal, IsBrightWhiteOnRed) {
  ASSERT_EQ(system("command -v tmux > /dev/null"), 0) << "tmux is needed for this test";
  TmuxWindow window(vornale_path() + " missing.lic\necho done > status");
  ASSERT_TRUE(window.started());
  window.await_file("status");
  std::string banner = window.rows("-e")[0];
  std::smatch colours;
  ASSERT_TRUE(std::regex_search(
      banner, colours, std::regex("^((\x1b\\[[0-9;]*m)+) Vornale v" VORNALE_VERSION " - ")))
      << banner;
  std::string codes =
      ";" + std::regex_replace(colours[1].str(), std::regex("\x1b\\[|m"), ";") + ";";
  EXPECT_NE(codes.find(";97;"), std::string::npos) << codes;
  EXPECT_NE(codes.find(";41;"), std::string::npos) << codes;
}

}  // namespace
