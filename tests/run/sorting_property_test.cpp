// Properties of whole sorting runs over seeded random licence files: no line is lost or
// changed, the entries come out in order, and sorting a sorted file changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "incw/string_list.h"
#include "run/heap_hint.h"
#include "run/output.h"
#include "run/reading.h"
#include "run/settings.h"
#include "tests/cli/cli_harness.h"

namespace {

namespace fs = std::filesystem;

// TABs stand only between other characters: a TAB at either end of a line, or two in a
// row, would leave an empty line in the multi-line form, which the next run drops.
std::string random_line(std::mt19937& random) {
  static const std::string kPieces[] = {"a",    "B",  "z",    "_",    "[",   "`",         " ",
                                        "q\tq", "\r", "\xc4", "\xff", "x=1", "sig=\"Q\"", "0"};
  std::string line;
  int pieces = random() % 6;
  for (int i = 0; i < pieces; i++) line += kPieces[random() % std::size(kPieces)];
  return line;
}

std::string random_licence(std::mt19937& random) {
  static const std::string kStarts[] = {"LICENSE ", "license ", "LiCeNsE ", "HOST ",
                                        "ISV ",     " ",        "LICENSE",  ""};
  std::string text;
  int lines = random() % 25;
  for (int i = 0; i < lines; i++) {
    text += kStarts[random() % std::size(kStarts)] + random_line(random);
    text += random() % 3 ? "\r\n" : "\n";
  }
  if (random() % 4 == 0) text += "LICENSE last " + random_line(random);  // no line end
  return text;
}

// Every line split at line feeds and TABs, carriage returns dropped, empty ones left out.
std::vector<std::string> pieces(const std::string& text) {
  std::vector<std::string> result;
  std::string piece;
  for (char c : text + "\n") {
    if (c == '\n' || c == '\t') {
      if (!piece.empty()) result.push_back(piece);
      piece.clear();
    } else if (c != '\r') {
      piece += c;
    }
  }
  std::sort(result.begin(), result.end());
  return result;
}

std::string folded(std::string text) {
  for (char& c : text) c = c >= 'A' && c <= 'Z' ? c + 32 : c;
  return text;
}

bool is_licence_line(const std::string& line) {
  return folded(line.substr(0, 8)) == "license ";
}

// The entries of a structured file, each as its lines with a TAB after every one, folded.
std::vector<std::string> folded_entries(const std::string& text) {
  std::vector<std::string> entries;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (is_licence_line(line)) entries.emplace_back();
    if (!entries.empty()) entries.back() += folded(line) + "\t";
  }
  return entries;
}

class SortingProperties : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(scratch_root()) / "properties";
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Sorts `text` as the structured rewrite of a file does and returns the result.
  std::string sort_file(const std::string& text) {
    std::string file = (folder_ / "random.lic").string();
    std::ofstream(file, std::ios::binary) << text;
    std::vector<std::string> args = {"vornale", "/Q", file};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    RunSettings settings;
    LicenceFile licence;
    EXPECT_EQ(kGoOn, read_settings(static_cast<int>(argv.size()), argv.data(), &settings));
    EXPECT_EQ(kGoOn, choose_input(&settings, 0));
    EXPECT_EQ(kGoOn, read_licence(settings, &licence));
    EXPECT_EQ(0, write_output(settings, &licence));
    free_list(&licence.header_lines, licence.header_count);
    free_list(&licence.entries, licence.entry_count);
    std::ifstream sorted(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(sorted), {});
  }

  fs::path folder_;
};

TEST_F(SortingProperties, HoldForRandomLicenceFiles) {
  for (unsigned seed = 1; seed <= 300; seed++) {
    std::mt19937 random(seed);
    std::string input = random_licence(random);
    std::string once = sort_file(input);
    ASSERT_EQ(pieces(input), pieces(once)) << "seed " << seed;

    std::vector<std::string> entries = folded_entries(once);
    // std::string compares its bytes as unsigned values, as the sort does.
    ASSERT_TRUE(std::is_sorted(entries.begin(), entries.end())) << "seed " << seed;

    std::string twice = sort_file(once);
    ASSERT_EQ(pieces(once), pieces(twice)) << "seed " << seed;
    ASSERT_EQ(entries, folded_entries(twice)) << "seed " << seed;
  }
}

// A licence file of 40,000 entries (6 MB) in random order, each of three lines: big
// enough for the heap hint's advice to cover whole huge pages.
std::string large_licence() {
  std::mt19937 random(7);
  std::string text = "HOST h 001122334455 5053\r\nISV widgets\r\n";
  for (int i = 0; i < 40000; i++) {
    text += "LICENSE widgets m" + std::to_string(random() % 100000) + " 1.0 permanent 10\r\n";
    text += " issued=14-oct-2014 _ck=" + std::to_string(random()) + "\r\n";
    text += " sig=\"" + std::string(60, static_cast<char>('A' + random() % 26)) + "\"\r\n";
  }
  return text;
}

// The heap hint is advice only: a run above its threshold (lowered here) writes what a
// run below it writes.
TEST_F(SortingProperties, HoldAboveTheHeapHintThreshold) {
  std::string input = large_licence();
  ASSERT_LT(static_cast<long long>(input.size()), heap_hint_threshold);
  std::string plain = sort_file(input);
  ASSERT_EQ(pieces(input), pieces(plain));

  const long long threshold = heap_hint_threshold;
  heap_hint_threshold = static_cast<long long>(input.size()) / 2;
  std::string advised = sort_file(input);
  heap_hint_threshold = threshold;
  EXPECT_EQ(plain, advised);
}

}  // namespace
