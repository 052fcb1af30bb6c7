// Properties of whole sorting runs over seeded random licence files: no line is lost or
// changed, the entries come out in order (equal ones in input order), and sorting a
// sorted file changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "io/heap_hint.h"
#include "io/whole_input.h"
#include "tests/cli/cli_harness.h"
#include "tests/licence/licence_model.h"
#include "tests/run/in_process_run.h"

namespace {

namespace fs = std::filesystem;

std::string random_line(std::mt19937& random) {
  static const std::string kPieces[] = {"a",  "B",    "z",    "_",    "[",         "`", " ",
                                        "\t", "q\tq", "\xc4", "\xff", "sig=\"Q\"", "0"};
  std::string line;
  int pieces = random() % 6;
  for (int i = 0; i < pieces; i++) line += kPieces[random() % std::size(kPieces)];
  return line;
}

std::string flip_case(std::string text) {
  for (char& c : text) c = isalpha(static_cast<unsigned char>(c)) ? c ^ 0x20 : c;
  return text;
}

// Lines of every kind with every line end, some after a byte order mark; some repeat an
// earlier line, or the same in other letter case, so that entries tie.
std::string random_licence(std::mt19937& random) {
  static const std::string kStarts[] = {"LICENSE ", "license ", "LiCeNsE ", "HOST ",
                                        "ISV ",     " ",        "\t",       "LICENSE"};
  static const std::string kEnds[] = {"\r\n", "\n", "\r", "\r\r\n"};
  std::vector<std::string> lines;
  int count = random() % 25;
  for (int i = 0; i < count; i++) {
    std::string line = kStarts[random() % std::size(kStarts)] + random_line(random);
    if (!lines.empty() && random() % 4 == 0) line = lines[random() % lines.size()];
    if (random() % 8 == 0) line = flip_case(line);
    lines.push_back(line);
  }
  std::string text;
  for (const std::string& line : lines) text += line + kEnds[random() % std::size(kEnds)];
  if (random() % 4 == 0) text += "LICENSE last " + random_line(random);  // no line end
  if (random() % 6 == 0) text = "\xEF\xBB\xBF" + text;                   // as an editor saves UTF-8
  return text;
}

// A licence as random_licence makes one, with comment lines, each of its own text, in
// every place: in the header, above LICENSE lines (some with empty lines between), inside
// entries and at the end.
std::string random_commented_licence(std::mt19937& random) {
  static const std::string kCommentStarts[] = {"#", "# ", "  #", "\t# "};
  std::vector<std::string> lines = split_lines(random_licence(random));
  std::string text;
  int comments = 0;
  for (size_t i = 0; i <= lines.size(); i++) {
    while (random() % 3 == 0) {
      text += kCommentStarts[random() % std::size(kCommentStarts)] + "c" +
              std::to_string(comments++) + (random() % 5 == 0 ? "\n\n" : "\n");
    }
    if (i < lines.size()) text += lines[i] + (random() % 2 ? "\r\n" : "\n");
  }
  return text;
}

// For each comment line of `lines`, the first line below it that is no comment ("" at
// the end), and where it stands.
std::map<std::string, std::pair<std::string, size_t>> what_comments_describe(
    const std::vector<std::string>& lines) {
  std::map<std::string, std::pair<std::string, size_t>> described;
  for (size_t i = 0; i < lines.size(); i++) {
    if (!is_comment(lines[i])) continue;
    size_t below = i;
    while (below < lines.size() && is_comment(lines[below])) below++;
    described[lines[i]] = {below < lines.size() ? lines[below] : "", i};
  }
  return described;
}

std::vector<std::string> sorted(std::vector<std::string> lines) {
  std::sort(lines.begin(), lines.end());
  return lines;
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
    // Only a run that went through every stage ends in 0 with a file parameter.
    EXPECT_EQ(0, run_in_process({"/Q", file}));
    std::ifstream result(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(result), {});
  }

  // The exit code of a check of `text`, and all it printed.
  std::string check_file(const std::string& text) {
    std::string file = (folder_ / "check.lic").string();
    std::ofstream(file, std::ios::binary) << text;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int exit_code = run_in_process({"/Q", "/CHECK", file});
    std::string errors = testing::internal::GetCapturedStderr();
    return std::to_string(exit_code) + ": " + testing::internal::GetCapturedStdout() + errors;
  }

  fs::path folder_;
};

TEST_F(SortingProperties, HoldForRandomLicenceFiles) {
  for (unsigned seed = 1; seed <= 300; seed++) {
    std::mt19937 random(seed);
    std::string input = random_licence(random);
    std::string once = sort_file(input);
    // Every line once, unchanged, whatever its line end was.
    ASSERT_EQ(sorted(text_lines(without_byte_order_mark(input))),
              sorted(text_lines(without_byte_order_mark(once))))
        << "seed " << seed;

    LicenceModel expected = group_lines(input);
    sort_entries(&expected);
    ASSERT_EQ(structured_text(expected), once) << "seed " << seed;
    ASSERT_EQ(once, sort_file(once)) << "seed " << seed;
  }
}

// Comments stay above the line they describe, or where they stood, and a second run
// changes nothing.
TEST_F(SortingProperties, CommentsStayWithWhatTheyDescribe) {
  for (unsigned seed = 1; seed <= 300; seed++) {
    std::mt19937 random(seed);
    std::string input = random_commented_licence(random);
    std::string once = sort_file(input);
    std::vector<std::string> before = text_lines(without_byte_order_mark(input));
    std::vector<std::string> after = text_lines(without_byte_order_mark(once));
    ASSERT_EQ(sorted(before), sorted(after)) << "seed " << seed;
    auto described = what_comments_describe(before);
    for (const auto& [comment, place] : what_comments_describe(after)) {
      const auto& [line_below, index] = described.at(comment);
      EXPECT_TRUE(place.first == line_below || place.second == index)
          << "seed " << seed << ": " << comment << " above " << place.first << ", was above "
          << line_below;
    }
    LicenceModel expected = group_lines(input);
    sort_entries(&expected);
    ASSERT_EQ(structured_text(expected), once) << "seed " << seed;
    ASSERT_EQ(once, sort_file(once)) << "seed " << seed;
  }
}

// Short entries with a line feed or carriage return alone as line ends give the reading
// more to write than it has read (each entry's end), so the room before the text not yet
// read runs out again and again.
TEST_F(SortingProperties, HoldForManyShortEntries) {
  std::mt19937 random(11);
  for (const char* end : {"\n", "\r"}) {
    std::string input = std::string("HOST h") + end;
    for (int i = 0; i < 200000; i++) {
      input += "LICENSE " + std::to_string(random() % 1000) + end;
      if (random() % 3 == 0) input += std::string(" x") + end;
    }
    input += "LICENSE last";
    LicenceModel expected = group_lines(input);
    sort_entries(&expected);
    EXPECT_EQ(structured_text(expected), sort_file(input)) << "line end " << int(*end);
  }
}

// Grouped while a thread reads it, in pieces so small that lines, entries, a CR LF and a
// byte order mark straddle their bounds, a file comes out as when it is read first.
TEST_F(SortingProperties, HoldWhenTheTextIsGroupedAsItComesInPieces) {
  for (size_t piece : {1, 3, 64}) {
    for (unsigned seed = 1; seed <= 40; seed++) {
      std::mt19937 random(seed);
      std::string input = random_licence(random);
      std::string sorted_whole = sort_file(input);
      std::string check_whole = check_file(input);
      set_input_reading(piece, 1);
      std::string sorted_in_pieces = sort_file(input);
      std::string check_in_pieces = check_file(input);
      set_input_reading(1 << 20, 8 << 20);
      ASSERT_EQ(sorted_whole, sorted_in_pieces) << "seed " << seed << ", pieces of " << piece;
      ASSERT_EQ(check_whole, check_in_pieces) << "seed " << seed << ", pieces of " << piece;
    }
  }
}

// Short entries with a line feed alone outgrow the room before the text while it is still
// coming: the grouping waits for the whole text before widening the room.
TEST_F(SortingProperties, HoldForManyShortEntriesGroupedAsTheyCome) {
  std::mt19937 random(5);
  std::string input = "HOST h\n";
  for (int i = 0; i < 100000; i++) input += "LICENSE " + std::to_string(random() % 1000) + "\n";
  LicenceModel expected = group_lines(input);
  sort_entries(&expected);
  set_input_reading(4096, 1);
  std::string sorted_in_pieces = sort_file(input);
  set_input_reading(1 << 20, 8 << 20);
  EXPECT_EQ(structured_text(expected), sorted_in_pieces);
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

// The heap hint is advice only: a run with it writes what a run without it writes.
TEST_F(SortingProperties, HoldWithAndWithoutTheHeapHint) {
  std::string input = large_licence();
  const long long threshold = heap_hint_threshold;
  heap_hint_threshold = LLONG_MAX;
  std::string plain = sort_file(input);
  heap_hint_threshold = static_cast<long long>(input.size()) / 2;
  std::string advised = sort_file(input);
  heap_hint_threshold = threshold;
  ASSERT_EQ(sorted(text_lines(input)), sorted(text_lines(plain)));
  EXPECT_EQ(plain, advised);
}

}  // namespace
