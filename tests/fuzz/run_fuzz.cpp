// Fuzzes the whole run, in process, over random input bytes: reading and grouping, then
// each output mode (structured rewrite, single-line file, standard output). What must
// hold, for every input without a NUL byte:
//  - every line of the input (ended by LF, CR LF or a lone CR; empty ones dropped)
//    appears in the structured file and on standard output exactly once, unchanged, TABs
//    and all;
//  - the outputs are exactly what the plain model of tests/licence/licence_model.h makes of
//    the input: the header as it came, the entries in ascending order with A-Z folded and
//    their lines compared as if joined by TABs, entries that compare equal in input order;
//  - standard output carries the same bytes as the structured file;
//  - a second run over the structured file gives identical bytes (or, when the text now
//    starts as UTF-16 does, refuses it and leaves it as it is; or when it now starts with
//    a byte order mark, what the model makes of it).
// A UTF-8 byte order mark at the start is no part of the first line: the model leaves it
// out and puts it back before each text. An input holding a NUL byte, or starting as
// UTF-16 text does, is refused before anything is written, in every mode.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "io/block_size.h"
#include "tests/licence/licence_model.h"
#include "tests/run/in_process_run.h"

namespace {

std::string folder;  // a scratch folder of this process

std::string scratch(const char* name) {
  return folder + "/" + name;
}

// Plain system calls: streams of the standard library would each allocate a buffer,
// which costs the sanitizers more than the reading does. A missing file reads as empty.
std::string read_file(const std::string& path) {
  std::string bytes;
  int file = open(path.c_str(), O_RDONLY);
  if (file < 0) return bytes;
  char block[4096];
  for (ssize_t got; (got = read(file, block, sizeof block)) > 0;) bytes.append(block, got);
  close(file);
  return bytes;
}

void write_file(const std::string& path, const std::string& bytes) {
  int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (file < 0 || write(file, bytes.data(), bytes.size()) != ssize_t(bytes.size())) abort();
  close(file);
}

bool exists(const std::string& path) {
  return access(path.c_str(), F_OK) == 0;
}

// What one pass over an input leaves.
struct Pass {
  bool with_others;  // whether the single-line file and standard output were tried
  int structured_status, single_line_status, stream_status;
  std::string structured, backup;          // the rewritten file and its backup
  std::string single_line, input_after_t;  // the .txt file, and the input after /T
  bool text_backup_exists, structured_text_exists;
  std::string stream;         // standard output
  std::string stream_errors;  // standard error
};

// Runs the structured rewrite over `input`, and `with_others` the other two modes.
Pass run_pass(const std::string& input, bool with_others) {
  const std::string licence = scratch("f.lic"), backup = scratch("f.bak"), text = scratch("f.txt"),
                    out = scratch("out"), err = scratch("err");
  Pass p;
  p.with_others = with_others;
  unlink(backup.c_str());
  unlink(text.c_str());
  write_file(licence, input);
  p.structured_status = run_in_process({"/Q", licence});
  p.structured = read_file(licence);
  p.backup = read_file(backup);
  p.structured_text_exists = exists(text);
  if (!with_others) return p;

  unlink(backup.c_str());
  write_file(licence, input);
  p.single_line_status = run_in_process({"/Q", "/T", licence});
  p.single_line = read_file(text);
  p.input_after_t = read_file(licence);
  p.text_backup_exists = exists(backup);

  // Standard error is the fuzzer's own too: it comes back once the run is over.
  fflush(stderr);
  int fuzzer_errors = dup(STDERR_FILENO);
  if (!freopen(licence.c_str(), "rb", stdin) || !freopen(out.c_str(), "wb", stdout) ||
      !freopen(err.c_str(), "wb", stderr)) {
    abort();
  }
  p.stream_status = run_in_process({"/Q"});
  fflush(stderr);
  dup2(fuzzer_errors, STDERR_FILENO);
  close(fuzzer_errors);
  if (!freopen("/dev/null", "w", stdout)) abort();
  p.stream = read_file(out);
  p.stream_errors = read_file(err);
  return p;
}

std::vector<std::string> sorted(std::vector<std::string> items) {
  std::sort(items.begin(), items.end());
  return items;
}

// Why `input` must be refused, as the message ends; empty when it need not be.
std::string refusal_of(const std::string& input) {
  if (input.rfind("\xFF\xFE", 0) == 0 || input.rfind("\xFE\xFF", 0) == 0) {
    return "is UTF-16 text; save it as UTF-8 or ANSI\n";
  }
  return input.find('\0') != std::string::npos ? "is not a text file\n" : "";
}

void check_refused(const std::string& input, const Pass& p, const std::string& why) {
  if (p.structured_status != 3 || p.single_line_status != 3 || p.stream_status != 3) abort();
  if (p.structured != input || !p.backup.empty() || p.structured_text_exists) abort();
  if (p.input_after_t != input || !p.single_line.empty() || p.text_backup_exists) abort();
  // Standard output carries licence text only; the error goes to standard error.
  if (!p.stream.empty()) abort();
  if (p.stream_errors != "Error: Input file standard input " + why) abort();
}

void check_pass(const std::string& input, const Pass& p) {
  if (p.structured_status != 0 || p.single_line_status != 0 || p.stream_status != 0) abort();
  if (p.backup != input || p.structured_text_exists) abort();
  if (p.input_after_t != input || p.text_backup_exists) abort();

  // A byte order mark that starts the input starts the output; the same bytes after an
  // empty first line are part of the line they start, in both.
  bool mark = without_byte_order_mark(input) != input;
  std::string output = mark ? without_byte_order_mark(p.structured) : p.structured;
  if (sorted(text_lines(output)) != sorted(text_lines(without_byte_order_mark(input)))) abort();
  if (p.stream != p.structured) abort();

  LicenceModel expected = group_lines(input);
  sort_entries(&expected);
  if (p.structured != structured_text(expected)) abort();
  if (p.single_line != single_line_text(expected)) abort();
}

void remove_scratch_folder() {
  for (const char* name : {"f.lic", "f.bak", "f.txt", "out"}) unlink(scratch(name).c_str());
  rmdir(folder.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A folder in memory where there is one: on a disk's file system, replacing a file's
  // content can start a write to the disk every time, and the runs would wait for it.
  char in_memory[] = "/dev/shm/vornale-run-fuzz-XXXXXX";
  char on_disk[] = "/tmp/vornale-run-fuzz-XXXXXX";
  const char* made = mkdtemp(in_memory);
  if (!made) made = mkdtemp(on_disk);
  if (!made) abort();
  folder = made;
  atexit(remove_scratch_folder);
  if (!freopen("/dev/null", "w", stdout)) abort();
  // The inputs are small: blocks of 64 bytes write most of them in several pieces, so
  // lines cross every place of a block. Smaller blocks cost a sanitized call for every
  // few bytes.
  set_run_block_size(64);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  Pass first = run_pass(input, true);
  std::string why = refusal_of(input);
  if (!why.empty()) {
    check_refused(input, first, why);
    return 0;
  }
  check_pass(input, first);
  Pass second = run_pass(first.structured, false);
  // Empty lines before a first line that starts FE FF or FF FE are dropped, and the text
  // then starts as UTF-16 does: it is refused as such, and left as it is.
  if (!refusal_of(first.structured).empty()) {
    if (second.structured_status != 3 || second.structured != first.structured) abort();
    return 0;
  }
  // Sorted text sorts to itself, but for a first line that starts with the bytes of a
  // byte order mark once empty lines before it are dropped: the mark is then taken off it.
  LicenceModel again = group_lines(first.structured);
  sort_entries(&again);
  bool mark_appeared = again.byte_order_mark && without_byte_order_mark(input) == input;
  bool same = second.structured == first.structured || mark_appeared;
  if (second.structured_status != 0 || second.structured != structured_text(again) || !same) {
    abort();
  }
  return 0;
}
