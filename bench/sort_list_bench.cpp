// Sorting licence entries, which share long starts, must stay fast at any size.
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "licence/string_list.h"

namespace {

std::string random_text(std::mt19937& random, const char* alphabet, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text += alphabet[random() % strlen(alphabet)];
  return text;
}

// Entries shaped like the ones the run collects: one vendor, a few hundred module names
// in mixed case (so many entries tie on their first words), each line ended by `line_end`.
std::vector<std::string> licence_entries(int count, const std::string& line_end = "\t") {
  std::mt19937 random(7);
  const char* letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const char* hex = "0123456789ABCDEF";
  std::vector<std::string> modules;
  for (int i = 0; i < 300; ++i) modules.push_back(random_text(random, letters, 5));
  std::vector<std::string> entries;
  for (int i = 0; i < count; ++i) {
    char version[16];
    snprintf(version, sizeof version, "%u.%u", unsigned(random() % 12), unsigned(random() % 10));
    entries.push_back("LICENSE acmesoft " + modules[random() % modules.size()] + " " + version +
                      " permanent " + std::to_string(random() % 50 + 1) +
                      " hostid=" + random_text(random, hex, 12) + line_end +
                      "  share=h _ck=" + random_text(random, hex, 10) + " sig=\"" +
                      random_text(random, hex, 60) + "\"" + line_end);
  }
  return entries;
}

// Reports seconds per string as the counter "per_string".
void count_per_string(benchmark::State& state, int count) {
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["per_string"] = benchmark::Counter(
      count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Sorts a fresh copy of the unsorted list in every iteration, with `sort`.
template <typename Sort>
void sort_entries(benchmark::State& state, Sort sort, const std::string& line_end = "\t") {
  int count = static_cast<int>(state.range(0));
  std::vector<std::string> entries = licence_entries(count, line_end);
  std::vector<char*> unsorted;
  for (std::string& entry : entries) unsorted.push_back(entry.data());
  std::vector<char*> list(unsorted.size());
  for (auto _ : state) {
    state.PauseTiming();
    list = unsorted;
    state.ResumeTiming();
    sort(list.data(), count);
  }
  count_per_string(state, count);
}

void sort_list_nocase_ascending(benchmark::State& state) {
  sort_entries(state, [](char** strings, int count) { sort_list(&strings, count, 1, 1); });
}
BENCHMARK(sort_list_nocase_ascending)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The entries as the run holds them, each line ended by a line feed that sorts as a TAB.
void sort_line_list_nocase_ascending(benchmark::State& state) {
  sort_entries(
      state, [](char** strings, int count) { sort_line_list(&strings, count, 1, 1); }, "\n");
}
BENCHMARK(sort_line_list_nocase_ascending)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
