// Faults injected into real runs of the program: full disks, failing reads, memory that
// runs out, a kill in the middle of a rewrite, a second run at the same time. Whatever
// happens, no licence is lost, a file's name leads to all of its old text or all of its
// new, and no failure is reported as success. The faults come from outside the program:
// the fault library of tests/fault (preloaded), the kernel's file size limit, a folder
// as standard input, and signals.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/cli/cli_harness.h"
#include "tests/cli/process-posix.h"

namespace {

// The program as the fault library can reach it: the same objects, linked against the
// shared C library (the program itself is linked statically where it can be).
std::string preloadable_path() {
  return vornale_path() + "_preloadable";
}

constexpr long long kMegabyte = 1 << 20;
// A run that spins on a fault instead of stopping is ended by SIGALRM (exit code 142).
constexpr unsigned kMostSeconds = 60;

// A licence file with unique entries in shuffled order, and what each layout makes of it.
struct Licence {
  std::string text;         // the input
  std::string structured;   // the sorted multi-line layout (file or standard output)
  std::string single_line;  // the sorted single-line layout
};

Licence licence_of_size(long long bytes) {
  const std::string header = "HOST vornale-host 0123456789ab 5053\r\nISV vornale\r\n";
  std::vector<std::pair<std::string, std::string>> entries;  // LICENSE line, continuation
  for (long long size = header.size(); size < bytes;) {
    char number[16];
    snprintf(number, sizeof number, "%07zu", entries.size());
    entries.emplace_back(
        std::string("LICENSE vornale m") + number + " 1.0 permanent uncounted hostid=ANY",
        "  share=h sig=\"60P0450KQ8X2H4Y9BR2K1U8F6W3J5M7N0P2Q4S6T\"");
    size += entries.back().first.size() + entries.back().second.size() + 4;
  }
  Licence licence{header, header, header};
  for (const auto& [line, continuation] : entries) {
    licence.structured += line + "\r\n" + continuation + "\r\n";
    licence.single_line += line + "\t" + continuation + "\t\r\n";
  }
  std::shuffle(entries.begin(), entries.end(), std::mt19937(7));
  for (const auto& [line, continuation] : entries) {
    licence.text += line + "\r\n" + continuation + "\r\n";
  }
  return licence;
}

// The fault library, after the sanitizer's runtime in the sanitizer build (that runtime
// must load first).
void preload_fault_library() {
  setenv("LD_PRELOAD", VORNALE_FAULT_PRELOAD, 1);
}

// Writes to any regular file beyond `bytes` raise SIGXFSZ, whose default would end the
// program; it ignores the signal, so the writes fail (EFBIG) and it reports them.
void limit_file_size(long long bytes) {
  rlimit limit{static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
  setrlimit(RLIMIT_FSIZE, &limit);
}

struct Fault {
  std::string variable;  // one of the fault library's VORNALE_FAULT_* variables
  long long after;
};

// The sanitizers' allocator cannot be replaced by a preloaded one, so the memory faults
// are left to the plain build.
constexpr bool kSanitized = VORNALE_SANITIZED;
const char kSanitizerAllocator[] = "the sanitizer's allocator stands in the fault library's way";

class FaultInjection : public CliTest {
 protected:
  // Runs the program with the fault library aimed at the file `target` of the folder.
  RunResult run_with_faults(const std::vector<std::string>& args, const std::string& target,
                            const std::vector<Fault>& faults, const std::string& input = "") {
    std::string file = path(target);
    return run_program_with(preloadable_path(), folder_, args, input, "", [&] {
      alarm(kMostSeconds);
      preload_fault_library();
      setenv("VORNALE_FAULT_FILE", file.c_str(), 1);
      for (const Fault& fault : faults) {
        setenv(fault.variable.c_str(), std::to_string(fault.after).c_str(), 1);
      }
    });
  }

  // Runs the program on a fresh folder holding `text` as site.lic; allocations fail
  // once `budget` bytes have been allocated from the opening of site.lic on.
  RunResult run_out_of_memory(const std::vector<std::string>& args, const std::string& text,
                              long long budget) {
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    write("site.lic", text);
    return run_with_faults(args, "site.lic", {{"VORNALE_FAULT_MEMORY_AFTER", budget}});
  }

  bool is_prefix(const std::string& part, const std::string& whole) {
    return whole.compare(0, part.size(), part) == 0 && part.size() <= whole.size();
  }

  // Starts the program with the fault library aimed at site.lic and the files made
  // beside it; it stops itself where `stop` says. Standard output goes to `out`.
  pid_t start_stopping(const std::vector<std::string>& args, const Fault& stop,
                       const std::vector<Fault>& more = {}, const std::string& out = "") {
    int null_in = open("/dev/null", O_RDONLY);
    int output = out.empty() ? open("/dev/null", O_WRONLY)
                             : open(path(out).c_str(), O_WRONLY | O_CREAT, 0644);
    std::string file = path("site.lic");
    pid_t child = start_program(preloadable_path(), folder_, args, null_in, output, [&] {
      alarm(kMostSeconds);
      preload_fault_library();
      setenv("VORNALE_FAULT_FILE", file.c_str(), 1);
      setenv(stop.variable.c_str(), std::to_string(stop.after).c_str(), 1);
      for (const Fault& fault : more) {
        setenv(fault.variable.c_str(), std::to_string(fault.after).c_str(), 1);
      }
    });
    close(null_in);
    close(output);
    return child;
  }

  // Waits until `child` stops; false when it ended instead.
  bool wait_stopped(pid_t child) {
    int status = 0;
    waitpid(child, &status, WUNTRACED);
    return WIFSTOPPED(status);
  }

  int wait_ended(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return exit_code_of(status);
  }

  // The files of the folder that a run made for a moment and did not remove.
  std::vector<std::string> temporary_files() const {
    std::vector<std::string> names;
    for (const std::string& name : files()) {
      if (name != "site.lic" && name != "site.bak" && name != "site.txt" && name != "out") {
        names.push_back(name);
      }
    }
    return names;
  }

  // Stops a rewrite of `licence` once `written` bytes of its new text are in the temporary
  // file, ends it with `signal_number`, and checks what is left, then a second run.
  void end_mid_rewrite(const Licence& licence, long long written, int signal_number) {
    SCOPED_TRACE(strsignal(signal_number));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    write("site.lic", licence.text);
    pid_t child = start_stopping({"/Q", "site.lic"}, {"VORNALE_FAULT_STOP_AFTER", written});
    ASSERT_TRUE(wait_stopped(child));
    EXPECT_EQ(licence.text, read("site.lic"));
    EXPECT_EQ(licence.text, read("site.bak"));
    std::vector<std::string> temporary = temporary_files();
    ASSERT_EQ(1u, temporary.size());
    EXPECT_EQ(licence.structured.substr(0, written), read(temporary[0]));
    kill(child, signal_number);
    kill(child, SIGCONT);
    EXPECT_EQ(128 + signal_number, wait_ended(child));
    EXPECT_EQ(licence.text, read("site.lic"));
    EXPECT_EQ(licence.text, read("site.bak"));
    if (signal_number != SIGKILL) {
      EXPECT_TRUE(temporary_files().empty());
    }

    std::vector<std::string> left = temporary_files();
    RunResult second = run({"/Q", "site.lic"});
    EXPECT_EQ(0, second.exit_code) << second.output;
    EXPECT_EQ(licence.structured, read("site.lic"));
    EXPECT_EQ(licence.text, read("site.bak"));
    EXPECT_EQ(left, temporary_files());
  }
};

// Where a write fails part way: the rewritten file, the .txt file or standard output.
enum class Output { kRewrite, kText, kStream };
// How: the fault library's full disk (ENOSPC), or the kernel's file size limit (EFBIG).
enum class Seam { kDiskFull, kFileSizeLimit };

struct WriteCase {
  const char* name;
  Output output;
  Seam seam;
  long long fails_after;  // bytes that reach the output before the failure
  long long input_size;
};

// Small inputs fail when the buffered bytes are flushed at the end; large ones in the
// middle of a block, the largest after some of the text was asked onto the disk. A size limit also
// limits the captured messages, so it stays large for the file outputs.
const WriteCase kWriteCases[] = {
    {"rewrite, disk full at once", Output::kRewrite, Seam::kDiskFull, 0, 300},
    {"rewrite, disk full at the flush", Output::kRewrite, Seam::kDiskFull, 100, 300},
    {"rewrite, disk full mid-block", Output::kRewrite, Seam::kDiskFull, 3 * kMegabyte / 2,
     3 * kMegabyte},
    {"rewrite, size limit mid-block", Output::kRewrite, Seam::kFileSizeLimit, 3 * kMegabyte / 2,
     3 * kMegabyte},
    // Past the first pieces that the system was asked to put on the disk while writing.
    {"rewrite, disk full after pieces went to disk", Output::kRewrite, Seam::kDiskFull,
     10 * kMegabyte, 12 * kMegabyte},
    {"rewrite, size limit after pieces went to disk", Output::kRewrite, Seam::kFileSizeLimit,
     10 * kMegabyte, 12 * kMegabyte},
    {"text, disk full at the flush", Output::kText, Seam::kDiskFull, 100, 300},
    {"text, disk full mid-block", Output::kText, Seam::kDiskFull, 3 * kMegabyte / 2, 3 * kMegabyte},
    {"text, size limit mid-block", Output::kText, Seam::kFileSizeLimit, 3 * kMegabyte / 2,
     3 * kMegabyte},
    {"stream, size limit at the flush", Output::kStream, Seam::kFileSizeLimit, 100, 300},
    {"stream, size limit mid-block", Output::kStream, Seam::kFileSizeLimit, 3 * kMegabyte / 2,
     3 * kMegabyte},
    // Long enough for the text to be gathered on two threads that write by turns.
    {"rewrite, disk full while two threads gather", Output::kRewrite, Seam::kDiskFull,
     20 * kMegabyte + 333, 24 * kMegabyte},
    {"text, size limit while two threads gather", Output::kText, Seam::kFileSizeLimit,
     20 * kMegabyte + 333, 24 * kMegabyte},
    {"stream, size limit while two threads gather", Output::kStream, Seam::kFileSizeLimit,
     20 * kMegabyte + 333, 24 * kMegabyte},
    // Long enough for a thread to flush the new file while it is written.
    {"rewrite, disk full while a thread flushes", Output::kRewrite, Seam::kDiskFull,
     36 * kMegabyte + 333, 40 * kMegabyte},
};

// After the failure the target still holds all of its old text, the backup just made
// holds it too, and a plain second run finishes the work.
TEST_F(FaultInjection, AWriteFailingPartWayLeavesTheTargetWholeAndASecondRunSucceeds) {
  for (const WriteCase& c : kWriteCases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    Licence licence = licence_of_size(c.input_size);
    const std::string old_text = "the single-line form of an earlier run\r\n";
    write("site.lic", licence.text);
    write("site.txt", old_text);
    write("out", "");

    std::vector<std::string> args = {"/Q"};
    if (c.output == Output::kText) args.push_back("/T");
    if (c.output != Output::kStream) args.push_back("site.lic");
    std::string target = c.output == Output::kText ? "site.txt" : "site.lic";
    std::string input = c.output == Output::kStream ? licence.text : "";
    RunResult result;
    if (c.seam == Seam::kDiskFull) {
      result = run_with_faults(args, target, {{"VORNALE_FAULT_DISK_FULL_AFTER", c.fails_after}});
    } else {
      long long limit = c.fails_after;
      result = run_program_with(preloadable_path(), folder_, args, input, path("out"), [limit] {
        alarm(kMostSeconds);
        limit_file_size(limit);
      });
      result.output = read("out");
    }
    EXPECT_EQ(4, result.exit_code);
    if (c.output == Output::kStream) {
      // The message itself meets the full output; only the exit code can tell.
      EXPECT_EQ(c.fails_after, static_cast<long long>(result.output.size()));
      EXPECT_TRUE(is_prefix(result.output, licence.structured));
      EXPECT_EQ(licence.text, read("site.lic"));
      EXPECT_EQ(old_text, read("site.txt"));
      EXPECT_EQ((std::vector<std::string>{"out", "site.lic", "site.txt"}), files());
      continue;
    }
    EXPECT_EQ(eol("Error: Failed to write output file " + path(target) + "\n"),
              result.output.substr(0, result.output.find('\n') + 1));
    const std::string& old_target = c.output == Output::kText ? old_text : licence.text;
    EXPECT_EQ(licence.text, read("site.lic"));
    EXPECT_EQ(old_text, read("site.txt"));
    EXPECT_EQ(old_target, read("site.bak"));
    EXPECT_EQ((std::vector<std::string>{"out", "site.bak", "site.lic", "site.txt"}), files());

    RunResult second = run(args);
    EXPECT_EQ(0, second.exit_code) << second.output;
    EXPECT_EQ(c.output == Output::kText ? licence.single_line : licence.structured, read(target));
    EXPECT_EQ(old_target, read("site.bak"));
    EXPECT_EQ((std::vector<std::string>{"out", "site.bak", "site.lic", "site.txt"}), files());
  }
}

struct ReadCase {
  const char* name;
  std::vector<std::string> args;
  long long fails_after;
  long long input_size;
};

const ReadCase kReadCases[] = {
    {"at the first read", {"/Q", "site.lic"}, 0, 300},
    {"after a few lines", {"/Q", "site.lic"}, 100, 300},
    {"in the second block", {"/Q", "site.lic"}, 3 * kMegabyte / 2, 3 * kMegabyte},
    {"single-line output", {"/Q", "/T", "site.lic"}, 100, 300},
    {"with a module list file", {"/Q", "/FILE", "site.lic"}, 3 * kMegabyte / 2, 3 * kMegabyte},
};

TEST_F(FaultInjection, AReadErrorGivesThreeAndWritesNothing) {
  for (const ReadCase& c : kReadCases) {
    SCOPED_TRACE(c.name);
    std::string text = licence_of_size(c.input_size).text;
    write("site.lic", text);
    RunResult result =
        run_with_faults(c.args, "site.lic", {{"VORNALE_FAULT_READ_ERROR_AFTER", c.fails_after}});
    EXPECT_EQ(3, result.exit_code);
    EXPECT_EQ(eol("Error: Failed to read input file " + path("site.lic") + "\n"), result.output);
    EXPECT_EQ(text, read("site.lic"));
    EXPECT_EQ(std::vector<std::string>{"site.lic"}, files());
  }
}

TEST_F(FaultInjection, AReadErrorOnStandardInputGivesThreeAndWritesNothing) {
  // A folder on standard input: every read of it fails (EISDIR).
  RunResult result = run_program_with(preloadable_path(), folder_, {"/Q", "/FILE"}, "", "", [] {
    alarm(kMostSeconds);
    int folder = open(".", O_RDONLY | O_DIRECTORY);
    dup2(folder, 0);
  });
  EXPECT_EQ(3, result.exit_code);
  EXPECT_EQ(eol("Error: Failed to read input file standard input\n"), result.errors);
  EXPECT_TRUE(files().empty());
}

TEST_F(FaultInjection, MemoryRunningOutWhileReadingStopsBeforeAnythingIsWritten) {
  if (kSanitized) GTEST_SKIP() << kSanitizerAllocator;
  // At once, with no room for the input, and in the middle of a large input: the input
  // read, many lines and entries already grouped.
  std::string text = licence_of_size(4 * kMegabyte).text;
  long long input = static_cast<long long>(text.size());
  for (long long budget : {0LL, 3 * kMegabyte / 2, input + 100000}) {
    SCOPED_TRACE(budget);
    RunResult result = run_out_of_memory({"/Q", "site.lic"}, text, budget);
    EXPECT_EQ(3, result.exit_code);
    EXPECT_EQ(eol("Error: Out of memory while reading input file " + path("site.lic") + "\n"),
              result.output);
    EXPECT_EQ(text, read("site.lic"));
    EXPECT_EQ(std::vector<std::string>{"site.lic"}, files());
  }
}

TEST_F(FaultInjection, WhereverMemoryRunsOutNoLicenceIsLost) {
  if (kSanitized) GTEST_SKIP() << kSanitizerAllocator;
  Licence licence = licence_of_size(kMegabyte);
  auto run_with = [&](long long budget) {
    return run_out_of_memory({"/Q", "site.lic"}, licence.text, budget);
  };
  // The smallest budget that reads the whole input; with a little more the run gets as
  // far as sorting, opening the output, taking a block for it, and on to the end.
  long long reads_not = 0, reads = 64 * kMegabyte;
  ASSERT_NE(3, run_with(reads).exit_code);
  while (reads - reads_not > 1) {
    long long budget = (reads_not + reads) / 2;
    (run_with(budget).exit_code == 3 ? reads_not : reads) = budget;
  }
  for (long long more : {0LL, 1000LL, 100000LL, 200000LL, 400000LL, 600000LL, 2 * kMegabyte}) {
    SCOPED_TRACE(more);
    RunResult result = run_with(reads + more);
    if (result.exit_code == 0) {
      EXPECT_EQ(licence.structured, read("site.lic"));
      EXPECT_EQ(licence.text, read("site.bak"));
    } else {
      EXPECT_EQ(4, result.exit_code) << result.output;
      EXPECT_EQ(0u, result.output.find("Error: ")) << result.output;
      EXPECT_EQ(licence.text, read("site.lic"));
      EXPECT_EQ(licence.text, read("site.bak"));
    }
    EXPECT_EQ((std::vector<std::string>{"site.bak", "site.lic"}), files());
  }
}

// A text long enough for every thread the run may start (the reading, the sort's second
// half, the writing and gathering, the flush): wherever memory runs out, a thread that
// can't be started leaves its work to the run's own, and a run that can't go on ends with
// its error. The licence is sorted, or as it was; the run never aborts.
TEST_F(FaultInjection, WhereverMemoryRunsOutWhileThreadsRunNoLicenceIsLost) {
  if (kSanitized) GTEST_SKIP() << kSanitizerAllocator;
  Licence licence = licence_of_size(36 * kMegabyte);
  long long input = static_cast<long long>(licence.text.size());
  for (long long budget : {0LL, input / 2, input + 4096, input + kMegabyte, input + 8 * kMegabyte,
                           input + 12 * kMegabyte, input + 16 * kMegabyte, input + 20 * kMegabyte,
                           input + 24 * kMegabyte, 2 * input, 4 * input}) {
    SCOPED_TRACE(budget);
    RunResult result = run_out_of_memory({"/Q", "site.lic"}, licence.text, budget);
    if (result.exit_code == 0) {
      EXPECT_TRUE(licence.structured == read("site.lic"));
      EXPECT_TRUE(licence.text == read("site.bak"));
      continue;
    }
    EXPECT_TRUE(result.exit_code == 3 || result.exit_code == 4) << result.exit_code;
    EXPECT_EQ(0u, result.output.find("Error: ")) << result.output;
    EXPECT_TRUE(licence.text == read("site.lic"));
  }
}

// Killed or told to end while the new text is half written: the input still holds its
// old text and the backup its copy. Every signal that ends the program and can be caught
// removes the temporary file; one left by SIGKILL stays out of the next run's way.
// Texts long enough to be gathered on two threads, and to be flushed by a thread while
// they are written, are ended there too.
TEST_F(FaultInjection, EndedInTheMiddleOfARewriteTheInputStaysWhole) {
  struct Case {
    long long input_size;
    long long written;
    std::vector<int> signals;
  };
  const Case cases[] = {{6 * kMegabyte,
                         5 * kMegabyte / 2,
                         {SIGKILL, SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE,
                          SIGXCPU, SIGVTALRM, SIGPROF}},
                        {24 * kMegabyte, 20 * kMegabyte, {SIGKILL, SIGTERM}},
                        {40 * kMegabyte, 36 * kMegabyte, {SIGTERM}}};
  for (const Case& c : cases) {
    Licence licence = licence_of_size(c.input_size);
    for (int signal_number : c.signals) {
      end_mid_rewrite(licence, c.written, signal_number);
    }
  }
}

TEST_F(FaultInjection, KilledAtAnyMomentTheOriginalBytesSurvive) {
  Licence licence = licence_of_size(6 * kMegabyte);
  for (int delay_ms : {0, 1, 3, 10, 30, 60, 100, 200}) {
    SCOPED_TRACE(delay_ms);
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    write("site.lic", licence.text);
    int null_in = open("/dev/null", O_RDONLY);
    int null_out = open("/dev/null", O_WRONLY);
    pid_t child =
        start_program(preloadable_path(), folder_, {"/Q", "site.lic"}, null_in, null_out, [] {});
    close(null_in);
    close(null_out);
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // The input holds all of its old text or all of the new, never a part.
    std::string now = read("site.lic");
    EXPECT_TRUE(now == licence.text || now == licence.structured);
    if (exists("site.bak")) {
      EXPECT_EQ(licence.text, read("site.bak"));
    }
  }
}

// Two runs on one file at once: the first is held in the middle of its reading or of
// its writing while the second runs to its end. The second's text is in place when the
// first goes on, so the first finds the input changed, reports it and leaves it alone:
// no line is lost, and the backup is the original.
TEST_F(FaultInjection, TwoRunsOnOneFileAtOnceLoseNoLine) {
  Licence licence = licence_of_size(6 * kMegabyte);
  const Fault stops[] = {{"VORNALE_FAULT_STOP_READING_AFTER", 3 * kMegabyte},
                         {"VORNALE_FAULT_STOP_AFTER", 3 * kMegabyte}};
  for (const Fault& stop : stops) {
    SCOPED_TRACE(stop.variable);
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    write("site.lic", licence.text);
    pid_t first = start_stopping({"/Q", "site.lic"}, stop);
    ASSERT_TRUE(wait_stopped(first));
    RunResult second = run({"/Q", "site.lic"});
    EXPECT_EQ(0, second.exit_code) << second.output;
    EXPECT_EQ(licence.structured, read("site.lic"));
    kill(first, SIGCONT);
    EXPECT_EQ(4, wait_ended(first));
    EXPECT_EQ(licence.structured, read("site.lic"));
    EXPECT_EQ(licence.text, read("site.bak"));
    EXPECT_EQ((std::vector<std::string>{"site.bak", "site.lic"}), files());
  }
}

struct EditCase {
  const char* name;
  bool text_output;  // /T, and the earlier text file is edited; else the licence
  bool save_as_new;  // an editor's save: a new file renamed over the old; else an append
};

const EditCase kEditCases[] = {
    {"lines appended to the licence", false, false},
    {"the licence saved by an editor", false, true},
    {"lines appended to the earlier text file", true, false},
    {"the earlier text file saved by an editor", true, true},
};

// The file to be replaced is edited while the run writes its new text. The run sees it
// right before its renaming, reports it and leaves the edit in place; its backup holds
// the file it read. A plain second run then sorts the edited file.
TEST_F(FaultInjection, AnEditDuringTheRunIsNeitherLostNorOverwritten) {
  Licence licence = licence_of_size(3 * kMegabyte);
  const std::string old_text = "the single-line form of an earlier run\r\n";
  const std::string added = "LICENSE vornale added 1.0 permanent uncounted hostid=ANY\r\n";
  for (const EditCase& c : kEditCases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    write("site.lic", licence.text);
    write("site.txt", old_text);
    std::vector<std::string> args = {"/Q", "site.lic"};
    if (c.text_output) args.insert(args.begin(), "/T");
    const std::string edited_name = c.text_output ? "site.txt" : "site.lic";
    const std::string before = read(edited_name);
    const std::string edited = before + added;

    pid_t child = start_stopping(args, {"VORNALE_FAULT_STOP_AFTER", kMegabyte}, {}, "out");
    ASSERT_TRUE(wait_stopped(child));
    if (c.save_as_new) {
      write("saved", edited);
      std::filesystem::rename(path("saved"), path(edited_name));
    } else {
      std::ofstream(path(edited_name), std::ios::binary | std::ios::app) << added;
    }
    kill(child, SIGCONT);
    EXPECT_EQ(4, wait_ended(child));
    const std::string kind = c.text_output ? "Text" : "Input";
    EXPECT_EQ(
        eol("Error: " + kind + " file " + path(edited_name) + " changed while it was sorted\n"),
        read("out"));
    EXPECT_EQ(edited, read(edited_name));
    EXPECT_EQ(c.save_as_new ? before : edited, read("site.bak"));
    EXPECT_EQ((std::vector<std::string>{"out", "site.bak", "site.lic", "site.txt"}), files());

    RunResult second = run(args);
    EXPECT_EQ(0, second.exit_code) << second.output;
    EXPECT_EQ(edited, read("site.bak"));
    if (c.text_output) {
      EXPECT_EQ(licence.single_line, read("site.txt"));
    } else {
      size_t first_entry = licence.structured.find("LICENSE");
      std::string sorted = licence.structured;
      EXPECT_EQ(sorted.insert(first_entry, added), read("site.lic"));
    }
  }
}

// Where the file system has no hard links the backup is a copy, written under a temporary
// name and renamed when whole: ended while it is copied, the run leaves no part of one.
TEST_F(FaultInjection, ABackupCopiedForWantOfLinksIsWholeOrNotThere) {
  Licence licence = licence_of_size(6 * kMegabyte);
  for (int signal_number : {0, SIGTERM}) {
    SCOPED_TRACE(signal_number);
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    write("site.lic", licence.text);
    pid_t child = start_stopping({"/Q", "site.lic"}, {"VORNALE_FAULT_STOP_AFTER", 3 * kMegabyte},
                                 {{"VORNALE_FAULT_NO_LINKS", 1}});
    ASSERT_TRUE(wait_stopped(child));
    // The licence, and the backup's copy half written under a temporary name.
    EXPECT_EQ(2u, files().size());
    EXPECT_EQ("site.lic", files().back());
    if (signal_number != 0) kill(child, signal_number);
    kill(child, SIGCONT);
    if (signal_number != 0) {
      EXPECT_EQ(128 + signal_number, wait_ended(child));
      EXPECT_EQ(std::vector<std::string>{"site.lic"}, files());
      EXPECT_EQ(licence.text, read("site.lic"));
      continue;
    }
    // The stop comes again in the new text; the rest of the run goes on from there.
    ASSERT_TRUE(wait_stopped(child));
    EXPECT_EQ(licence.text, read("site.bak"));
    kill(child, SIGCONT);
    EXPECT_EQ(0, wait_ended(child));
    EXPECT_EQ(licence.text, read("site.bak"));
    EXPECT_EQ(licence.structured, read("site.lic"));
    EXPECT_EQ((std::vector<std::string>{"site.bak", "site.lic"}), files());
  }
}

// The licence swapped for another user's link to root's file after the run checked it
// and before it opened it to read (its second opening): the run opens the last part of
// the path without following a link, finds the link, and refuses it, as the check did.
TEST_F(FaultInjection, ALicenceSwappedForALinkAfterItWasLookedAtIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can plant links as another user";
  const uid_t user = 65534;
  const std::string secret = "HOST root-only\r\nLICENSE z secret\r\nLICENSE y secret\r\n";
  std::filesystem::create_directory(path("root-only"));
  chmod(path("root-only").c_str(), 0700);
  write("root-only/conf", secret);
  chmod(path("root-only/conf").c_str(), 0600);
  write("site.lic", licence_of_size(1000).text);
  chown(folder_.c_str(), user, user);
  chown(path("site.lic").c_str(), user, user);

  pid_t child =
      start_stopping({"/Q", "site.lic"}, {"VORNALE_FAULT_STOP_BEFORE_OPENING", 2}, {}, "out");
  ASSERT_TRUE(wait_stopped(child));
  std::filesystem::remove(path("site.lic"));
  ASSERT_TRUE(plant_link_as(user, folder_, "site.lic", "root-only/conf"));
  kill(child, SIGCONT);
  EXPECT_EQ(3, wait_ended(child));
  EXPECT_EQ(eol("Error: Input file " + path("site.lic") +
                " is reached through a link owned by another user\n"),
            read("out"));
  EXPECT_EQ(secret, read("root-only/conf"));
  EXPECT_EQ((std::vector<std::string>{"out", "root-only", "site.lic"}), files());
  EXPECT_TRUE(std::filesystem::is_symlink(path("site.lic")));
}

struct LateLinkCase {
  const char* name;
  std::vector<std::string> args;  // before site.lic
  std::string written;            // the name a link is planted at
  bool old_file;                  // an earlier file of that name was there at the checks
  bool other_user;                // the link is another user's, in a shared sticky folder
};

// A symbolic link planted at a name the run writes after its checks, while the licence is
// read, to make the run write into another file: whoever planted it, the new file takes the
// link's place, nothing is written through it, no message calls the file an input, and
// the run goes on.
TEST_F(FaultInjection, ALinkPlantedAtAWrittenNameIsReplacedNotFollowed) {
  const bool root = geteuid() == 0;
  const LateLinkCase cases[] = {
      {"the named list", {"/FILE:list.txt"}, "list.txt", true, false},
      {"the default list", {"/FILE"}, "site-list.txt", false, false},
      {"the default list, an old one there", {"/FILE"}, "site-list.txt", true, false},
      {"the text file", {"/T"}, "site.txt", false, false},
      {"the text file, an old one there", {"/T"}, "site.txt", true, false},
      {"the default list, another user's link", {"/FILE"}, "site-list.txt", false, true},
      {"the text file, another user's link", {"/T"}, "site.txt", true, true},
  };
  Licence licence = licence_of_size(3 * kMegabyte);
  for (const LateLinkCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.other_user && !root) continue;
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    chmod(folder_.c_str(), 01777);
    write("site.lic", licence.text);
    write("victim", "must not grow");
    chmod(path("victim").c_str(), 0600);
    if (c.old_file) write(c.written, "an old file");
    std::vector<std::string> args = {"/Q"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back("site.lic");
    pid_t child = start_stopping(args, {"VORNALE_FAULT_STOP_READING_AFTER", kMegabyte}, {}, "out");
    ASSERT_TRUE(wait_stopped(child));
    std::filesystem::remove(path(c.written));
    if (c.other_user) {
      ASSERT_TRUE(plant_link_as(65534, folder_, c.written, "victim"));
    } else {
      ASSERT_EQ(0, symlink("victim", path(c.written).c_str()));
    }
    kill(child, SIGCONT);
    EXPECT_EQ(0, wait_ended(child));
    EXPECT_EQ("", read("out"));
    EXPECT_EQ("must not grow", read("victim"));
    EXPECT_FALSE(std::filesystem::is_symlink(path(c.written)));
    bool text = c.written == "site.txt";
    if (text) {
      EXPECT_EQ(licence.single_line, read("site.txt"));
      EXPECT_EQ(licence.text, read("site.lic"));
    } else {
      EXPECT_EQ(0u, read(c.written).find("Sorted module list for " + path("site.lic") + ":\r\n"));
      EXPECT_EQ(licence.structured, read("site.lic"));
    }
    // The link was no text of the run's to keep: a /T run backs nothing up.
    std::vector<std::string> left = {"out", "site.lic", "victim", c.written};
    if (!text) left.push_back("site.bak");
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, files());
  }
}

// A user whose licence root sorts swaps the licence's folder for a link to a folder of
// root's while the run is held at its temporary file: the list goes into the folder the
// run holds, and nothing of root's is touched.
TEST_F(FaultInjection, AFolderSwappedForALinkMidRunLeavesTheListInTheHeldFolder) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can plant links as another user";
  namespace fs = std::filesystem;
  const uid_t user = 65534;
  fs::create_directories(path("home/app"));
  chown(path("home").c_str(), user, user);
  chown(path("home/app").c_str(), user, user);
  fs::create_directory(path("root-only"));
  chmod(path("root-only").c_str(), 0700);
  write("root-only/site-list.txt", "root's own list");
  chmod(path("root-only/site-list.txt").c_str(), 0600);
  Licence licence = licence_of_size(1000);
  write("home/app/site.lic", licence.text);
  chown(path("home/app/site.lic").c_str(), user, user);

  int null_in = open("/dev/null", O_RDONLY);
  int null_out = open("/dev/null", O_WRONLY);
  std::string file = path("home/app/site.lic");
  pid_t child = start_program(preloadable_path(), folder_, {"/Q", "/FILE", "home/app/site.lic"},
                              null_in, null_out, [&] {
                                alarm(kMostSeconds);
                                preload_fault_library();
                                setenv("VORNALE_FAULT_FILE", file.c_str(), 1);
                                setenv("VORNALE_FAULT_STOP_AFTER", "1", 1);
                              });
  close(null_in);
  close(null_out);
  ASSERT_TRUE(wait_stopped(child));
  fs::rename(path("home/app"), path("home/app-old"));
  ASSERT_TRUE(plant_link_as(user, path("home"), "app", "../root-only"));
  kill(child, SIGCONT);
  int status = 0;
  // Each file made in the watched folder stops the run again once written to.
  while (waitpid(child, &status, WUNTRACED) == child && WIFSTOPPED(status)) kill(child, SIGCONT);
  EXPECT_EQ(0, exit_code_of(status));
  EXPECT_EQ("root's own list", read("root-only/site-list.txt"));
  EXPECT_EQ(licence.structured, read("home/app-old/site.lic"));
  EXPECT_EQ(0u,
            read("home/app-old/site-list.txt").find("Sorted module list for " + file + ":\r\n"));
  EXPECT_TRUE(fs::is_symlink(path("home/app")));
}

}  // namespace
