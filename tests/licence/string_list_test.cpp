#include "licence/string_list.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

const char* const kNullSlot = "(null)";

// A list of copies of the given strings, which the list's strings point into, as the
// licence's lists point into its text.
struct List {
  std::deque<std::string> held;  // never moves a string it holds
  std::vector<char*> slots;
  char** array = nullptr;
  int count = 0;

  List() = default;
  List(std::initializer_list<const char*> strings) {
    for (const char* s : strings) append(s);
  }
  List(const List&) = delete;
  List& operator=(const List&) = delete;

  void append(const char* s) {
    slots.push_back(held.emplace_back(s).data());
    array = slots.data();
    count = static_cast<int>(slots.size());
  }
  std::vector<std::string> strings() const {
    std::vector<std::string> result;
    for (int i = 0; i < count; ++i) result.push_back(array[i] ? array[i] : kNullSlot);
    return result;
  }
};

using Strings = std::vector<std::string>;

// How `a` and `b` compare: -1, 0 or 1, with bytes as they are and with A-Z folded.
struct CompareCase {
  const char* a;
  const char* b;
  int exact;
  int folded;
};

const CompareCase kCompareCases[] = {
    {"a", "z", -1, -1},       {"z", "a", 1, 1},       {"abc", "abc", 0, 0},
    {"A", "a", -1, 0},        {"ABC", "abd", -1, -1}, {"ab", "abc", -1, -1},
    {"", "a", -1, -1},        {"", "", 0, 0},         {"a_", "aB", 1, -1},
    {"Z", "[", -1, 1},        {"@", "a", -1, -1},     {"\xC4", "z", 1, 1},
    {"\xC4", "\xE4", -1, -1}, {"\xFF", "\x01", 1, 1}, {"LICENSE x", "license X", -1, 0},
};

// A pair comes out in the order its comparison gives, either way round, and a pair that
// compares equal keeps its order.
TEST(SortListTest, APairComesOutInTheOrderOfItsBytes) {
  for (const CompareCase& c : kCompareCases) {
    for (int nocase : {0, 1}) {
      int comparison = nocase ? c.folded : c.exact;
      for (int order : {1, 2}) {
        List list{c.a, c.b};
        sort_list(&list.array, list.count, order, nocase);
        int ascending = order == 1 ? comparison : -comparison;
        Strings expected = ascending <= 0 ? Strings{c.a, c.b} : Strings{c.b, c.a};
        EXPECT_EQ(list.strings(), expected)
            << c.a << " vs " << c.b << " order " << order << " nocase " << nocase;
      }
    }
  }
}

struct SortCase {
  int order;
  int nocase;
  Strings expected;
};

TEST(SortListTest, OrderAndNocaseChooseTheOrder) {
  const SortCase cases[] = {
      {1, 1, {"A", "a_", "aB", "b"}}, {1, 0, {"A", "aB", "a_", "b"}},
      {2, 1, {"b", "aB", "a_", "A"}}, {2, 0, {"b", "a_", "aB", "A"}},
      {0, 0, {"b", "a_", "aB", "A"}}, {-1, 1, {"b", "aB", "a_", "A"}},
  };
  for (const SortCase& c : cases) {
    List list{"b", "A", "aB", "a_"};
    sort_list(&list.array, list.count, c.order, c.nocase);
    EXPECT_EQ(list.strings(), c.expected) << "order " << c.order << " nocase " << c.nocase;
  }
}

TEST(SortListTest, SortsOnlyTheFirstCountSlots) {
  List list{"c", "b", "a"};
  sort_list(&list.array, 2, 1, 0);
  EXPECT_EQ(list.strings(), (Strings{"b", "c", "a"}));
  sort_list(&list.array, 1, 2, 0);
  sort_list(&list.array, 0, 1, 0);
  EXPECT_EQ(list.strings(), (Strings{"b", "c", "a"}));
}

TEST(SortListTest, PrefixesAndStringsEndingAtTheCommonStartSortFirst) {
  List list{"LICENSE vendor abcdefghij", "LICENSE vendor abcdefgh", "LICENSE vendor ",
            "LICENSE vendor abcdefghi", "LICENSE vendor abcdefg"};
  sort_list(&list.array, list.count, 1, 1);
  EXPECT_EQ(list.strings(),
            (Strings{"LICENSE vendor ", "LICENSE vendor abcdefg", "LICENSE vendor abcdefgh",
                     "LICENSE vendor abcdefghi", "LICENSE vendor abcdefghij"}));
}

std::string repeated(const std::string& text, int times) {
  std::string result;
  for (int i = 0; i < times; ++i) result += text;
  return result;
}

// Random strings built to stress the sort: shared starts, some longer than 128 bytes,
// letters of both cases, the bytes between the cases, high bytes, strings that begin
// others, and duplicates.
Strings random_strings(std::mt19937& random, int count) {
  const std::string starts[] = {"", "LICENSE ", "LICENSE vendor ", "license VENDOR mod",
                                "LICENSE " + repeated("Vendor_", 30)};
  const std::string alphabet = std::string("aAbBzZ_[`@09 ") + "\x80\xC4\xE4\xFF";
  Strings strings;
  for (int i = 0; i < count; ++i) {
    bool extend_earlier = !strings.empty() && random() % 4 == 0;
    std::string s = extend_earlier ? strings[random() % strings.size()] : starts[random() % 5];
    if (extend_earlier && random() % 2 == 0) s = s.substr(0, random() % (s.size() + 1));
    int length = random() % 20;
    for (int j = 0; j < length; ++j) s += alphabet[random() % alphabet.size()];
    strings.push_back(s);
  }
  return strings;
}

// -1, 0 or 1 as `a` sorts before, with or after `b` ascending: bytes compared as
// unsigned, with `nocase` A-Z as a-z, a string before every longer string it begins.
int reference_compare(const char* a, const char* b, bool nocase) {
  auto value = [nocase](char c) {
    unsigned byte = static_cast<unsigned char>(c);
    return nocase && byte >= 'A' && byte <= 'Z' ? byte + 32 : byte;
  };
  for (;; ++a, ++b) {
    if (value(*a) != value(*b)) return value(*a) < value(*b) ? -1 : 1;
    if (*a == '\0') return 0;
  }
}

// Sorts random lists every way and checks each against the reference order.
void expect_random_strings_in_order() {
  std::mt19937 random(20240601);
  for (int round = 0; round < 40; ++round) {
    Strings input = random_strings(random, 1 + round * 25);
    for (int order : {1, 2}) {
      for (int nocase : {0, 1}) {
        List list;
        for (const std::string& s : input) list.append(s.c_str());
        sort_list(&list.array, list.count, order, nocase);
        int sign = order == 1 ? 1 : -1;
        for (int i = 0; i + 1 < list.count; ++i)
          ASSERT_LE(sign * reference_compare(list.array[i], list.array[i + 1], nocase), 0)
              << "order " << order << " nocase " << nocase << " at " << i;
        Strings sorted = list.strings();
        Strings expected = input;
        std::sort(sorted.begin(), sorted.end());
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(sorted, expected);
      }
    }
  }
}

TEST(SortListTest, RandomStringsComeOutInOrder) {
  expect_random_strings_in_order();
}

// While one lives, sort_list gets no memory for its keys, as when the heap runs out.
class NoSortMemory {
 public:
  NoSortMemory() : before_(sort_list_memory) {
    asked = 0;
    sort_list_memory = [](size_t) -> void* {
      ++asked;
      return nullptr;
    };
  }
  ~NoSortMemory() { sort_list_memory = before_; }
  NoSortMemory(const NoSortMemory&) = delete;
  NoSortMemory& operator=(const NoSortMemory&) = delete;

  static inline int asked = 0;

 private:
  void* (*before_)(size_t);
};

TEST(SortListTest, WithoutMemoryForKeysTheSortGivesTheSameOrder) {
  NoSortMemory no_memory;
  expect_random_strings_in_order();
  EXPECT_GT(NoSortMemory::asked, 0);
}

// Many strings in few classes of equal ones, in more than one run of each: a sort that is
// not stable shows it here.
TEST(SortListTest, StringsThatCompareEqualKeepTheirOrder) {
  std::mt19937 random(5);
  const std::string words[] = {"LICENSE v Wid01 1", "LICENSE v wid02", "LICENSE V a_b"};
  Strings input;
  for (int i = 0; i < 600; ++i) {
    std::string s = words[random() % 3];
    for (char& c : s) c = random() % 2 ? toupper(c) : tolower(c);
    input.push_back(s);
  }
  for (int order : {1, 2}) {
    for (int nocase : {0, 1}) {
      List list;
      for (const std::string& s : input) list.append(s.c_str());
      std::vector<const char*> before(list.array, list.array + list.count);
      sort_list(&list.array, list.count, order, nocase);
      int sign = order == 1 ? 1 : -1;
      std::vector<const char*> expected = before;
      std::stable_sort(expected.begin(), expected.end(), [&](const char* a, const char* b) {
        return sign * reference_compare(a, b, nocase) < 0;
      });
      // The very strings, not only equal ones, in the very order.
      ASSERT_EQ(expected, std::vector<const char*>(list.array, list.array + list.count))
          << "order " << order << " nocase " << nocase;
    }
  }
}

// `count` strings made of `start` and then `tail_letters` letters of "aB_" in random case,
// so that many tie in their letters and many more when letter case is ignored.
Strings alike_strings(const std::string& start, int count, int tail_letters, unsigned seed) {
  std::mt19937 random(seed);
  const char letters[] = "aAbB_";
  Strings strings;
  for (int i = 0; i < count; ++i) {
    std::string s = start;
    int length = tail_letters > 0 ? random() % (tail_letters + 1) : 0;
    for (int j = 0; j < length; ++j) s += letters[random() % 5];
    strings.push_back(s);
  }
  return strings;
}

// Shapes of input whose buckets the sort splits in different ways: runs of equal strings
// of just below and above the size at which it stops counting bytes (64), strings that end
// inside the eight bytes it takes at a time, starts longer than 128 bytes, and TABs
// against line ends.
struct ShapeCase {
  const char* shape;
  Strings strings;
};

std::vector<ShapeCase> shape_cases() {
  const std::string long_start = "LICENSE " + repeated("Vendor_", 30);
  std::vector<ShapeCase> cases = {
      {"63 alike", alike_strings("LICENSE acme ", 63, 3, 1)},
      {"64 alike", alike_strings("LICENSE acme ", 64, 3, 2)},
      {"65 alike", alike_strings("LICENSE acme ", 65, 3, 3)},
      {"65 equal but for case", alike_strings("LICENSE AcMe", 65, 0, 4)},
      {"300 ending inside a key", alike_strings("", 300, 11, 5)},
      {"200 with a start of 218 bytes", alike_strings(long_start, 200, 9, 6)},
      {"130 with a start of 218 bytes, ending there", alike_strings(long_start, 130, 1, 7)},
      {"a few", {"b", "B", "a", "", "A", "ab", "", "aB"}},
  };
  Strings lines;
  const char* line_ends[] = {"a\tb\n", "a\nb\n", "A\n", "a\t\n", "a\n\n", "a \n", "a\x01\n"};
  for (int i = 0; i < 140; ++i) lines.push_back(line_ends[(i * 5) % 7]);
  cases.push_back({"140 TABs against line ends", lines});
  // Long enough that two threads share the sort, parted where the starts differ.
  Strings buckets;
  const char* starts[] = {"LICENSE acme ", "LICENSE Acme ", "LICENSE beta ", "license zeta "};
  for (int i = 0; i < 4; ++i) {
    for (const std::string& s : alike_strings(starts[i], 17500, 12, 8 + i)) buckets.push_back(s);
  }
  std::shuffle(buckets.begin(), buckets.end(), std::mt19937(12));
  cases.push_back({"70000 in four buckets", buckets});
  Strings lopsided = alike_strings("LICENSE acme ", 69990, 12, 13);
  for (int i = 0; i < 10; ++i) lopsided.insert(lopsided.begin() + i * 7000, "LICENSE b");
  cases.push_back({"70000 nearly all in one bucket", lopsided});
  // The start that the first strings share, broken by one string far into the second half,
  // which the second thread makes keys for, and ending inside it.
  Strings broken_late = alike_strings("LICENSE acme ", 70000, 12, 14);
  broken_late[60000] = "LICENSE";
  cases.push_back({"70000 whose start one late string breaks", broken_late});
  return cases;
}

// The strings' order by the reference comparison, stably; with `lines`, each line feed
// compared as a TAB.
std::vector<const char*> in_reference_order(std::vector<const char*> strings, int order, int nocase,
                                            bool lines) {
  int sign = order == 1 ? 1 : -1;
  std::stable_sort(strings.begin(), strings.end(), [&](const char* a, const char* b) {
    std::string left = a, right = b;
    if (lines) std::replace(left.begin(), left.end(), '\n', '\t');
    if (lines) std::replace(right.begin(), right.end(), '\n', '\t');
    return sign * reference_compare(left.c_str(), right.c_str(), nocase) < 0;
  });
  return strings;
}

TEST(SortListTest, EveryShapeOfBucketSortsInTheReferenceOrder) {
  for (const ShapeCase& c : shape_cases()) {
    for (bool lines : {false, true}) {
      for (int order : {1, 2}) {
        for (int nocase : {0, 1}) {
          List list;
          for (const std::string& s : c.strings) list.append(s.c_str());
          std::vector<const char*> before(list.array, list.array + list.count);
          if (lines) {
            sort_line_list(&list.array, list.count, order, nocase);
          } else {
            sort_list(&list.array, list.count, order, nocase);
          }
          // The very strings, not only equal ones, in the very order.
          EXPECT_EQ(std::vector<const char*>(list.array, list.array + list.count),
                    in_reference_order(before, order, nocase, lines))
              << c.shape << (lines ? ", lines" : "") << ", order " << order << ", nocase "
              << nocase;
        }
      }
    }
  }
}

// "a\nb\n" and "a\tB\n" tie, as their lines joined by TABs do, and keep their order.
TEST(SortLineListTest, ALineFeedComparesAsATab) {
  const SortCase cases[] = {
      {1, 1, {"a\x01\n", "a\n", "A\nb\n", "a\nb\n", "a\tB\n", "a b\n"}},
      {1, 0, {"A\nb\n", "a\x01\n", "a\n", "a\tB\n", "a\nb\n", "a b\n"}},
      {2, 1, {"a b\n", "A\nb\n", "a\nb\n", "a\tB\n", "a\n", "a\x01\n"}},
  };
  for (const SortCase& c : cases) {
    List list{"a b\n", "A\nb\n", "a\nb\n", "a\tB\n", "a\n", "a\x01\n"};
    sort_line_list(&list.array, list.count, c.order, c.nocase);
    EXPECT_EQ(list.strings(), c.expected) << "order " << c.order << " nocase " << c.nocase;
  }
}

}  // namespace
