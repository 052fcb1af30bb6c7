// licgen: writes a made-up RLM licence file of N entries for the benchmarks.
//
//   licgen [--single-line] <entries> <seed> <output-file>
//   licgen --shape header|short|long <bytes> <seed> <output-file>
//
// The same entries and seed always give the same bytes. The file starts with a few
// header lines (HOST, ISV) followed by the entries in random order; each entry is a
// LICENSE line and two continuation lines holding issued=, options=, _ck= and a quoted
// 76-character sig= split over both, every line ended by CR LF, about 200 bytes an
// entry. With --single-line only the entries are written, one line each: the lines of
// an entry joined by TABs, as `sort` would be given them.
//
// With --shape it writes a file of about <bytes> bytes in one of the shapes that memory
// is measured on: "header", two-byte lines and no entry at all; "short", entries of one
// short LICENSE line each (about 40 bytes); "long", entries of one LICENSE line of about
// 1 MB each.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Vendors of different name lengths and letter case, so entries share starts of
// different lengths.
const char* const kVendors[] = {"acme",   "Globex",   "INITECH", "umbrellacorp",
                                "vx",     "Hooli",    "soylent", "MassiveDynamicSoft",
                                "wonka3", "CyberDyne"};
const int kVendorCount = sizeof kVendors / sizeof kVendors[0];
const int kProductsPerVendor = 400;

const char* const kMonths[] = {"jan", "feb", "mar", "apr", "may", "jun",
                               "jul", "aug", "sep", "oct", "nov", "dec"};
const char* const kShareValues[] = {"h", "u", "hi", "uh", "hu:3"};
const char* const kOptionValues[] = {"std", "pro", "eval", "site", "dev_kit", "ENT"};

// The generator behind every choice: mt19937_64's sequence is fixed by the standard,
// and only its raw numbers are used, so the output is the same on every platform.
struct Random {
  std::mt19937_64 engine;

  explicit Random(uint64_t seed) : engine(seed) {}
  unsigned below(unsigned bound) { return static_cast<unsigned>(engine() % bound); }
  template <typename T, size_t N>
  const T& pick(const T (&table)[N]) {
    return table[below(N)];
  }
};

std::string random_text(Random& random, const char* alphabet, int length) {
  size_t size = strlen(alphabet);
  std::string text;
  for (int i = 0; i < length; ++i) text += alphabet[random.below(size)];
  return text;
}

// Product names of 3 to 11 characters in mixed letter case, some with a digit or '_'.
std::vector<std::string> product_names(Random& random) {
  std::vector<std::string> names;
  for (int i = 0; i < kVendorCount * kProductsPerVendor; ++i) {
    std::string name = random_text(random, "abcdefghijklmnopqrstuvwxyz", 3 + random.below(6));
    if (random.below(3) == 0) name[0] = static_cast<char>(name[0] - 'a' + 'A');
    if (random.below(4) == 0) name.insert(name.begin(), "ABCDEFGHIJKLMNOP"[random.below(16)]);
    if (random.below(5) == 0) name += random.below(2) ? '_' : 'X';
    if (random.below(5) == 0) name += static_cast<char>('0' + random.below(10));
    names.push_back(name);
  }
  return names;
}

std::string date(Random& random, int first_year, int years) {
  return std::to_string(1 + random.below(28)) + "-" + random.pick(kMonths) + "-" +
         std::to_string(first_year + random.below(years));
}

// The three lines of one entry, without their line ends.
struct Entry {
  std::string licence_line;
  std::string first_continuation;
  std::string second_continuation;
};

Entry make_entry(Random& random, const std::vector<std::string>& products) {
  int vendor = random.below(kVendorCount);
  const std::string& product =
      products[vendor * kProductsPerVendor + random.below(kProductsPerVendor)];
  std::string version = std::to_string(random.below(20)) + "." + std::to_string(random.below(10));
  std::string expiry = random.below(4) == 0 ? "permanent" : date(random, 2025, 6);
  std::string count = random.below(5) == 0 ? "uncounted" : std::to_string(1 + random.below(500));
  std::string sig = random_text(random, "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", 76);
  Entry entry;
  entry.licence_line = "LICENSE " + std::string(kVendors[vendor]) + " " + product + " " + version +
                       " " + expiry + " " + count + " share=" + random.pick(kShareValues) +
                       " start=" + date(random, 2020, 5);
  entry.first_continuation =
      "  issued=" + date(random, 2020, 5) + " options=" + random.pick(kOptionValues) +
      " _ck=" + random_text(random, "0123456789abcdef", 10) + " sig=\"" + sig.substr(0, 40);
  entry.second_continuation = "  " + sig.substr(40) + "\"";
  return entry;
}

void write_header(FILE* out) {
  fputs("HOST licserver.example.com 0a1b2c3d4e5f 5053\r\n", out);
  for (const char* vendor : kVendors) fprintf(out, "ISV %s\r\n", vendor);
}

void write_entry(FILE* out, const Entry& entry, bool single_line) {
  if (single_line) {
    fprintf(out, "%s\t%s\t%s\t\r\n", entry.licence_line.c_str(), entry.first_continuation.c_str(),
            entry.second_continuation.c_str());
    return;
  }
  fprintf(out, "%s\r\n%s\r\n%s\r\n", entry.licence_line.c_str(), entry.first_continuation.c_str(),
          entry.second_continuation.c_str());
}

// One line of a shaped file, CR LF included.
std::string shaped_line(const std::string& shape, Random& random) {
  if (shape == "header") return "a\n";
  std::string key = random_text(random, "abcdefghijklmnopqrstuvwxyz0123456789", 8);
  if (shape == "short") return "LICENSE vx " + key + " 1.0 permanent uncounted\r\n";
  return "LICENSE vx " + key + " 1.0 permanent 1 sig=" + std::string(1 << 20, 'S') + "\r\n";
}

bool known_shape(const std::string& shape) {
  return shape == "header" || shape == "short" || shape == "long";
}

void write_shape(FILE* out, const std::string& shape, long bytes, Random& random) {
  for (long written = 0; written < bytes;) {
    std::string line = shaped_line(shape, random);
    fputs(line.c_str(), out);
    written += static_cast<long>(line.size());
  }
}

int usage() {
  fputs("usage: licgen [--single-line] <entries> <seed> <output-file>\n", stderr);
  fputs("       licgen --shape header|short|long <bytes> <seed> <output-file>\n", stderr);
  return 2;
}

int write_shaped(char** argv) {
  if (!known_shape(argv[2])) return usage();
  long bytes = strtol(argv[3], nullptr, 10);
  Random random(strtoull(argv[4], nullptr, 10));
  FILE* out = fopen(argv[5], "wb");
  if (!out) {
    perror(argv[5]);
    return 1;
  }
  write_shape(out, argv[2], bytes, random);
  if (fclose(out) != 0) {
    perror(argv[5]);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && strcmp(argv[1], "--shape") == 0) return write_shaped(argv);
  bool single_line = argc > 1 && strcmp(argv[1], "--single-line") == 0;
  if (argc != 4 + single_line) return usage();
  char** args = argv + 1 + single_line;
  long entries = strtol(args[0], nullptr, 10);
  uint64_t seed = strtoull(args[1], nullptr, 10);
  if (entries < 0) return usage();

  FILE* out = fopen(args[2], "wb");
  if (!out) {
    perror(args[2]);
    return 1;
  }
  Random random(seed);
  std::vector<std::string> products = product_names(random);
  if (!single_line) write_header(out);
  for (long i = 0; i < entries; ++i) write_entry(out, make_entry(random, products), single_line);
  if (fclose(out) != 0) {
    perror(args[2]);
    return 1;
  }
  return 0;
}
