// Fuzzes the whole run, in process, over random input bytes: reading and grouping, then
// each output mode (structured rewrite, single-line file, standard output). What must
// hold, for every input without a NUL byte:
//  - nothing lost or changed: the non-empty lines of the input and of each output are
//    the same multiset, carriage returns dropped and a TAB read as a line break;
//  - the header lines come out as they came in, and the entries are exactly the input's
//    entries (a LICENSE line and the non-empty lines up to the next), in ascending order
//    with A-Z folded and bytes compared unsigned;
//  - all three outputs list the same entries in the same order, up to the order of
//    entries that compare equal (the sort is not stable, so those may swap);
//  - a second pass over the structured output gives the same entries in the same order,
//    again up to the order of equal ones. Two things in the input change the entries
//    themselves on the first pass, and the second pass then regroups them: a TAB in an
//    entry line becomes a line break, so an empty piece between two TABs vanishes and a
//    piece that starts with "LICENSE " opens an entry of its own. After such a
//    regrouping the third pass must change nothing.
// An input holding a NUL byte is refused before anything is written, in every mode.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "incw/string_list.h"
#include "run/output.h"
#include "run/reading.h"
#include "run/settings.h"

namespace {

std::string folder;  // a scratch folder of this process

std::string scratch(const char* name) {
  return folder + "/" + name;
}

std::string read_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return bytes.str();
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

bool exists(const std::string& path) {
  return access(path.c_str(), F_OK) == 0;
}

// One run of the three stages with these arguments after the program's name.
int run(std::vector<std::string> args) {
  args.insert(args.begin(), "vornale");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  RunSettings settings;
  LicenceFile licence;
  int status = read_settings(static_cast<int>(argv.size()), argv.data(), &settings);
  if (status == kGoOn) status = choose_input(&settings, 0);
  if (status == kGoOn) status = read_licence(settings, &licence);
  if (status == kGoOn) status = write_output(settings, &licence);
  free_list(&licence.header_lines, licence.header_count);
  free_list(&licence.entries, licence.entry_count);
  free_list(&licence.modules, licence.module_count);
  return status;
}

// What one pass over an input leaves.
struct Pass {
  bool with_stream;  // whether standard output was tried
  int structured_status, single_line_status, stream_status;
  std::string structured, backup;          // the rewritten file and its backup
  std::string single_line, input_after_t;  // the .txt file, and the input after /T
  bool text_backup_exists, structured_text_exists;
  std::string stream;         // standard output
  std::string stream_errors;  // standard error
};

// Runs the three modes over `input`; standard output only `with_stream`.
Pass run_pass(const std::string& input, bool with_stream) {
  const std::string licence = scratch("f.lic"), backup = scratch("f.bak"), text = scratch("f.txt"),
                    out = scratch("out"), err = scratch("err");
  Pass p;
  p.with_stream = with_stream;
  unlink(backup.c_str());
  unlink(text.c_str());
  write_file(licence, input);
  p.structured_status = run({"/Q", licence});
  p.structured = read_file(licence);
  p.backup = read_file(backup);
  p.structured_text_exists = exists(text);

  unlink(backup.c_str());
  write_file(licence, input);
  p.single_line_status = run({"/Q", "/T", licence});
  p.single_line = read_file(text);
  p.input_after_t = read_file(licence);
  p.text_backup_exists = exists(backup);

  if (!with_stream) return p;
  write_file(licence, input);
  // Standard error is the fuzzer's own too: it comes back once the run is over.
  fflush(stderr);
  int fuzzer_errors = dup(STDERR_FILENO);
  if (!freopen(licence.c_str(), "rb", stdin) || !freopen(out.c_str(), "wb", stdout) ||
      !freopen(err.c_str(), "wb", stderr)) {
    abort();
  }
  p.stream_status = run({"/Q"});
  fflush(stderr);
  dup2(fuzzer_errors, STDERR_FILENO);
  close(fuzzer_errors);
  if (!freopen("/dev/null", "w", stdout)) abort();
  p.stream = read_file(out);
  p.stream_errors = read_file(err);
  return p;
}

std::string folded(std::string text) {
  for (char& c : text) c = c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
  return text;
}

bool is_licence_line(const std::string& line) {
  return folded(line.substr(0, 8)) == "license ";
}

// The lines of `text`, split at LF (and at TAB with `tabs`), carriage returns dropped.
std::vector<std::string> lines_of(const std::string& text, bool tabs, bool keep_empty) {
  std::vector<std::string> lines;
  std::string line;
  for (char c : text) {
    if (c == '\n' || (tabs && c == '\t')) {
      if (keep_empty || !line.empty()) lines.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

std::vector<std::string> sorted(std::vector<std::string> items) {
  std::sort(items.begin(), items.end());
  return items;
}

// The multiset of the non-empty lines, a TAB read as a line break.
std::vector<std::string> pieces(const std::string& text) {
  return sorted(lines_of(text, true, false));
}

struct Grouped {
  std::vector<std::string> header;
  std::vector<std::string> entries;  // each line followed by a TAB
};

// The grouping as the run's contract states it.
Grouped group(const std::string& input) {
  Grouped g;
  for (const std::string& line : lines_of(input, false, false)) {
    if (is_licence_line(line)) g.entries.emplace_back();
    if (g.entries.empty()) {
      g.header.push_back(line);
    } else {
      g.entries.back() += line + "\t";
    }
  }
  return g;
}

// The header and entries of a single-line file: every line ends in CR LF, and the
// entries are the lines that are LICENSE lines.
Grouped parse_single_line(const std::string& text) {
  Grouped g;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find("\r\n", start);
    if (end == std::string::npos) abort();
    std::string line = text.substr(start, end - start);
    (is_licence_line(line) ? g.entries : g.header).push_back(line);
    start = end + 2;
  }
  return g;
}

std::string structured_layout(const Grouped& g) {
  std::string text;
  for (const std::string& line : g.header) text += line + "\r\n";
  for (const std::string& entry : g.entries) {
    for (char c : entry) text += c == '\t' ? std::string("\r\n") : std::string(1, c);
  }
  return text;
}

// Same entries in the same order, up to the order of entries that compare equal.
bool same_up_to_ties(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  if (a.size() != b.size() || sorted(a) != sorted(b)) return false;
  for (size_t i = 0; i < a.size(); i++) {
    if (folded(a[i]) != folded(b[i])) return false;
  }
  return true;
}

bool is_ascending(const std::vector<std::string>& entries) {
  for (size_t i = 1; i < entries.size(); i++) {
    // std::string compares chars as unsigned bytes, as the sort does.
    if (folded(entries[i]) < folded(entries[i - 1])) return false;
  }
  return true;
}

// No empty piece between TABs, and no LICENSE line but the first.
bool reads_back_the_same(const std::vector<std::string>& entries) {
  for (const std::string& entry : entries) {
    std::vector<std::string> lines = lines_of(entry, true, true);
    for (size_t i = 0; i < lines.size(); i++) {
      if (lines[i].empty() || (i > 0 && is_licence_line(lines[i]))) return false;
    }
  }
  return true;
}

void check_refused(const std::string& input, const Pass& p) {
  if (p.structured_status != 3 || p.single_line_status != 3 || p.stream_status != 3) abort();
  if (p.structured != input || !p.backup.empty() || p.structured_text_exists) abort();
  if (p.input_after_t != input || !p.single_line.empty() || p.text_backup_exists) abort();
  // Standard output carries licence text only; the error goes to standard error.
  if (!p.stream.empty()) abort();
  if (p.stream_errors != "Error: Input file standard input is not a text file\n") abort();
}

// Checks one pass over `input`; returns the entries in their output order.
std::vector<std::string> check_pass(const std::string& input, const Pass& p) {
  if (p.structured_status != 0 || p.single_line_status != 0) abort();
  if (p.with_stream && p.stream_status != 0) abort();
  if (p.backup != input || p.structured_text_exists) abort();
  if (p.input_after_t != input || p.text_backup_exists) abort();

  std::vector<std::string> input_pieces = pieces(input);
  if (pieces(p.structured) != input_pieces || pieces(p.single_line) != input_pieces) abort();
  if (p.with_stream && pieces(p.stream) != input_pieces) abort();
  Grouped expected = group(input);
  Grouped written = parse_single_line(p.single_line);
  if (written.header != expected.header) abort();
  if (sorted(written.entries) != sorted(expected.entries)) abort();
  if (!is_ascending(written.entries)) abort();

  std::string layout = folded(structured_layout(written));
  if (folded(p.structured) != layout) abort();
  if (p.with_stream && folded(p.stream) != layout) abort();
  return written.entries;
}

void remove_scratch_folder() {
  for (const char* name : {"f.lic", "f.bak", "f.txt", "out"}) unlink(scratch(name).c_str());
  rmdir(folder.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  char name[] = "/tmp/vornale-run-fuzz-XXXXXX";
  if (!mkdtemp(name)) abort();
  folder = name;
  atexit(remove_scratch_folder);
  if (!freopen("/dev/null", "w", stdout)) abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  Pass first = run_pass(input, true);
  if (input.find('\0') != std::string::npos) {
    check_refused(input, first);
    return 0;
  }
  std::vector<std::string> entries = check_pass(input, first);
  // Standard output has shown its layout on the first pass; the later passes need only
  // the files.
  Pass second = run_pass(first.structured, false);
  std::vector<std::string> regrouped = check_pass(first.structured, second);
  if (reads_back_the_same(entries)) {
    if (!same_up_to_ties(entries, regrouped)) abort();
    return 0;
  }
  if (!reads_back_the_same(regrouped)) abort();
  Pass third = run_pass(second.structured, false);
  if (!same_up_to_ties(regrouped, check_pass(second.structured, third))) abort();
  return 0;
}
