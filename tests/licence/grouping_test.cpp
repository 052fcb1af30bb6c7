// Grouping the lines of an input into the header and the entries.
#include "licence/grouping.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/cli/cli_harness.h"

namespace {

// How many entries the grouping finds in `text`.
int entries_in(const std::string& text) {
  FILE* stream = scratch_file(text);
  if (stream == nullptr) return -1;
  LicenceFile licence;
  std::vector<MisplacedLine> misplaced;
  EXPECT_EQ(InputResult::kRead, read_and_group(stream, GroupingChoices{}, &licence, &misplaced));
  fclose(stream);
  int count = licence.entry_count;
  forget_licence(&licence);
  return count;
}

// Every byte in each place of "LICENSE " opens an entry only when it is that place's
// letter, in either case, or the blank itself: no other byte folds onto a letter.
TEST(Grouping, OnlyLicenseInEitherLetterCaseAndABlankOpenAnEntry) {
  const std::string word = "LICENSE ";
  for (size_t place = 0; place < word.size(); place++) {
    for (int byte = 1; byte < 256; byte++) {
      if (byte == '\n' || byte == '\r') continue;
      std::string line = word;
      line[place] = static_cast<char>(byte);
      char expected = word[place];
      bool opens = byte == expected || (expected != ' ' && byte == expected + ('a' - 'A'));
      EXPECT_EQ(opens ? 2 : 1, entries_in("HOST h\nLICENSE first\n" + line + "x 1\n"))
          << "byte " << byte << " in place " << place;
    }
  }
}

}  // namespace
