// The licence text's order: the same with the sort's keys as without them, when the input
// leaves no room for keys beside it.
#include "licence/licence_file.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// Entries with long shared starts, in few classes that differ only in letter case, so
// that an unstable or wrongly ordered sort shows.
std::vector<std::string> entry_texts(int count) {
  std::mt19937 random(11);
  std::vector<std::string> texts;
  for (int i = 0; i < count; i++) {
    std::string product = std::to_string(random() % 5000);
    std::string text = "LICENSE vendor p" + product + " 1.0\n sig=" + product + "\n";
    if (random() % 2) text[9] = 'E';
    texts.push_back(text);
  }
  return texts;
}

// A licence whose entries point into `texts`, read from an input of `input_size` bytes.
LicenceFile licence_of(std::vector<std::string>& texts, size_t input_size) {
  LicenceFile licence;
  licence.input_size = input_size;
  for (std::string& text : texts) EXPECT_TRUE(add_entry(&licence, text.data(), false, 0));
  return licence;
}

TEST(LicenceFile, EntriesSortAlikeWithAndWithoutRoomForKeys) {
  // More entries than keys for them fit in the room that a run has beside no input at all.
  std::vector<std::string> texts = entry_texts(300000);
  LicenceFile roomy = licence_of(texts, size_t{1} << 40);
  LicenceFile tight = licence_of(texts, 0);
  sort_licence(&roomy);
  sort_licence(&tight);
  // The very entries (equal ones in input order), not only equal texts.
  ASSERT_EQ(roomy.entry_count, tight.entry_count);
  for (int i = 0; i < roomy.entry_count; i++) ASSERT_EQ(roomy.entries[i], tight.entries[i]) << i;
  auto folded = [](const char* text) {
    std::string copy = text;
    for (char& c : copy) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return copy;
  };
  for (int i = 1; i < roomy.entry_count; i++) {
    ASSERT_LE(folded(roomy.entries[i - 1]), folded(roomy.entries[i])) << i;
  }
  free(roomy.entries);
  free(tight.entries);
}

}  // namespace
