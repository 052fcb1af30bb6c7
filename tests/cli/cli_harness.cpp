#include "tests/cli/cli_harness.h"

#include "tests/cli/file_lock.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

std::string vornale_path() {
  return (fs::path(executable_folder()) / (kWindows ? "vornale.exe" : "vornale")).string();
}

namespace {

// Names are UTF-8 bytes on every platform, as the program takes them; the library's own
// narrow paths on Windows would read them in another code page.
fs::path utf8_path(const std::string& name) {
  return fs::path(std::u8string(name.begin(), name.end()));
}

std::string utf8_name(const fs::path& path) {
  std::u8string name = path.u8string();
  return std::string(name.begin(), name.end());
}

// Removed when the process that made it ends; a child forked by a death test leaves it.
struct ScratchRoot {
  std::string path = make_unique_folder("vornale-tests-");
  long owner = current_process_id();
  ~ScratchRoot() {
    std::error_code ignored;
    if (current_process_id() == owner) fs::remove_all(path, ignored);
  }
};

}  // namespace

std::string scratch_root() {
  static const ScratchRoot root;
  return root.path;
}

FILE* scratch_file(const std::string& bytes) {
  static std::atomic<int> counter{0};
  fs::path path = fs::path(scratch_root()) / ("stream-" + std::to_string(counter++));
  FILE* file = fopen(path.string().c_str(), "w+b");
  if (file == nullptr) return nullptr;
  fwrite(bytes.data(), 1, bytes.size(), file);
  rewind(file);
  return file;
}

void CliTest::SetUp() {
  static std::atomic<int> counter{0};
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  // Parameterized tests have slashes in their names, which would nest folders: "Sizes/Cut.Runs/0"
  // becomes "Sizes_Cut.Runs_0". The counter keeps apart names that come out alike.
  std::replace_if(
      name.begin(), name.end(), [](char c) { return !isalnum(c) && c != '.'; }, '_');
  fs::path folder = fs::path(scratch_root()) / (name + "-" + std::to_string(counter++));
  fs::remove_all(folder);
  fs::create_directories(folder);
  folder_ = folder.string();
}

void CliTest::TearDown() {
  std::error_code ignored;
  // Tests may leave locked or read-only files and folders behind; make them removable first.
  unlock_path(folder_);
  // The iterator enters a folder only on its next step, so the rights added here come in time for
  // reading it.
  for (auto& entry : fs::recursive_directory_iterator(folder_, ignored)) {
    unlock_path(entry.path().string());
    fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(folder_, ignored);
}

RunResult CliTest::run(const std::vector<std::string>& args, const std::string& input,
                       const std::string& output_path) {
  return run_program(vornale_path(), folder_, args, input, output_path);
}

std::string CliTest::path(const std::string& name) const {
  return utf8_name((utf8_path(folder_) / utf8_path(name)).make_preferred());
}

void CliTest::write(const std::string& name, const std::string& bytes) const {
  std::ofstream(utf8_path(path(name)), std::ios::binary) << bytes;
}

// A missing file reads as "", just like an empty one: use exists() where the difference matters.
std::string CliTest::read(const std::string& name) const {
  std::ifstream file(utf8_path(path(name)), std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

bool CliTest::exists(const std::string& name) const {
  std::error_code ignored;
  // Looks at the name itself, so a dangling link counts as existing.
  return fs::exists(fs::symlink_status(utf8_path(path(name)), ignored));
}

std::vector<std::string> CliTest::files() const {
  std::vector<std::string> names;
  for (auto& entry : fs::directory_iterator(folder_)) {
    names.push_back(utf8_name(entry.path().filename()));
  }
  // Directory order is unspecified; sorted, the names can be compared with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

std::string eol(const std::string& text) {
  std::string result;
  for (char c : text) {
    // A CR already in the text stays, so where kEol is CR LF, "a\r\n" would become "a\r\r\n".
    if (c == '\n') {
      result += kEol;
    } else {
      result += c;
    }
  }
  return result;
}
