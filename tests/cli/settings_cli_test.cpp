// The command line as the built program reads it: switches, file parameters, derived
// paths and the debug dump.
#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/cli_harness.h"

namespace {

struct Dump {
  int args = 0;
  std::string input, backup, text, list;
  bool list_modules = false, list_modules_to_file = false, processing_stdin = false;
};

std::string dump_text(const Dump& d) {
  auto flag = [](bool on) { return std::string(on ? "True" : "False"); };
  return eol(
      "\nDEBUG\n-----------------------------------\n"
      "args:\t\t\t" +
      std::to_string(d.args) + "\n" + "input_file: \t\t" + d.input + "\n" + "backup_file:\t\t" +
      d.backup + "\n" + "text_file:  \t\t" + d.text + "\n" + "list_file:  \t\t" + d.list + "\n" +
      "list_modules:\t\t" + flag(d.list_modules) + "\n" + "list_modules_to_file:\t" +
      flag(d.list_modules_to_file) + "\n" + "processing stdin:\t" + flag(d.processing_stdin) +
      "\n" + "-----------------------------------\n");
}

class SettingsCli : public CliTest {
 protected:
  // The output of a run with /Q /DEBUG added.
  std::string traced(std::vector<std::string> args) {
    args.insert(args.begin(), {"/Q", "/DEBUG"});
    return run(args).output;
  }
};

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST_F(SettingsCli, NoArgumentsReadStandardInputWithTheDefaultListFile) {
  Dump d;
  d.list = "module-list.txt";
  d.processing_stdin = true;
  std::string out = traced({});
  EXPECT_TRUE(contains(out, dump_text(d))) << out;
}

TEST_F(SettingsCli, DerivedPathsReplaceOnlyTheFileNamesExtension) {
  struct Case {
    std::string typed, input, stem;
  } cases[] = {
      {"lic.lic", "lic.lic", "lic"},          {"lic", "lic", "lic"},
      {"a.b.lic", "a.b.lic", "a.b"},          {"data.old/lic", "data.old/lic", "data.old/lic"},
      {"./sub/../lic.lic", "lic.lic", "lic"},
  };
  std::filesystem::create_directories(path("data.old"));
  std::filesystem::create_directories(path("sub"));
  for (const Case& c : cases) {
    write(c.input, "");  // inputs are all checked before the first dump
    Dump d;
    d.args = 1;
    d.input = path(c.input);
    d.backup = path(c.stem + ".bak");
    d.text = path(c.stem + ".txt");
    std::string out = traced({c.typed});
    EXPECT_TRUE(contains(out, dump_text(d))) << c.typed << "\n" << out;
  }
}

TEST_F(SettingsCli, FileSwitchNamesTheListFile) {
  struct Case {
    std::vector<std::string> args;
    std::string list;
  } cases[] = {
      {{"lic.lic", "/FILE"}, path("lic-list.txt")},
      {{"lic.lic", "/FILE:"}, path("lic-list.txt")},
      {{"/FILE:"}, "module-list.txt"},
      {{"lic.lic", "-file:"}, path("lic-list.txt")},
      {{"lic.lic", "-FILES"}, path("lic-list.txt")},
      {{"lic.lic", "/FILE:mods.txt"}, "mods.txt"},
      {{"lic.lic", "/file:mods.txt"}, "mods.txt"},
      {{"lic.lic", "-file=mods.txt"}, "mods.txt"},
      {{"/FILE:first.txt", "lic.lic", "/FILE:second.txt"}, "second.txt"},
      {{"/FILE"}, "module-list.txt"},
      {{"/FILE:mods.txt"}, "mods.txt"},
  };
  write("lic.lic", "");
  for (const Case& c : cases) {
    std::string out = traced(c.args);
    EXPECT_TRUE(contains(out, eol("list_file:  \t\t" + c.list + "\n"))) << out;
    EXPECT_TRUE(contains(out, eol("list_modules_to_file:\tTrue\n"))) << out;
  }
}

TEST_F(SettingsCli, DebugAnywhereTracesEveryArgumentAndDashDebugNothing) {
  write("lic.lic", "");
  RunResult traced = run({"lic.lic", "-q", "/debug"});
  EXPECT_EQ(0, traced.exit_code);
  EXPECT_EQ(0u, traced.output.find(eol("Checking argv[1]=(lic.lic)\nChecking argv[2]=(/q)\n"
                                       "Checking argv[3]=(/debug)\nChecking args\n")))
      << traced.output;

  RunResult quiet = run({"lic.lic", "-q", "-DEBUG"});
  EXPECT_EQ(0, quiet.exit_code);
  EXPECT_EQ("", quiet.output);
}

// A rewrite counts the licences it writes as it starts writing them: a run stopped before
// that, by a backup that stays, says nothing of writing, nor does a text file's run.
TEST_F(SettingsCli, TheWritingTraceCountsTheLicencesOfARewriteAsItsWritingStarts) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool backup_stays;  // the old backup is a folder, which the run can't delete
    bool told;
  } cases[] = {
      {"a rewrite", {"lic.lic"}, false, true},
      {"a text file", {"/T", "lic.lic"}, false, false},
      {"a rewrite whose old backup stays", {"lic.lic"}, true, false},
  };
  const std::string writing = eol("Writing out 2 licence(s)\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(path("lic.bak"));
    write("lic.lic", "HOST x\r\nLICENSE b 1\r\nLICENSE a 1\r\n");
    if (c.backup_stays) std::filesystem::create_directory(path("lic.bak"));
    std::string out = traced(c.args);
    EXPECT_EQ(c.told, contains(out, writing)) << out;
  }
}

TEST_F(SettingsCli, QuietAfterTheFileNameStillSilencesTheBanner) {
  write("lic.lic", "HOST x\r\n");
  EXPECT_EQ("", run({"lic.lic", "/Q"}).output);
  std::string loud = run({"lic.lic"}).output;
  EXPECT_NE(std::string::npos,
            loud.find(eol("\n\n * Sorting RLM licence: use Vornale /? for help and information\n")))
      << loud;
}

TEST_F(SettingsCli, ThirtyFileParametersAreAcceptedAndTheThirtyFirstRefused) {
  std::vector<std::string> args{"/Q"};
  for (int i = 1; i <= 30; i++) {
    args.push_back("lic" + std::to_string(i) + ".lic");
    write(args.back(), "HOST x\r\n");
  }
  EXPECT_EQ(0, run(args).exit_code);
  EXPECT_TRUE(exists("lic30.bak"));

  args.push_back("extra31");
  args.push_back("/?");
  RunResult refused = run(args);
  EXPECT_EQ(1, refused.exit_code);
  EXPECT_EQ(eol("Error: Too many parameters: use Vornale /? for help and information\n"),
            refused.output);
}

// Unknown switches are ignored, as scripts may rely on, but each is named on standard
// error as typed, /Q or not. /TAB and -DEBUG are the program's own and pass in silence.
TEST_F(SettingsCli, UnknownSwitchesAreIgnoredAndNamed) {
  // -TEXT is not /T, and -t.lic typed with a dash stays a switch, so standard input is read.
  RunResult result = run({"/Q", "-TEXT", "-t.lic", "/TAB", "-DEBUG", "--nope"}, "HOST x\n");
  EXPECT_EQ(0, result.exit_code);
  EXPECT_EQ("HOST x\r\n", result.output);
  EXPECT_EQ(eol("Warning: Unknown switch -TEXT ignored\nWarning: Unknown switch -t.lic ignored\n"
                "Warning: Unknown switch --nope ignored\n"),
            result.errors);

  // Typed with '/', an unknown word is a switch only where '/' cannot start a path.
  result = run({"/Q", "/nosrot"}, "HOST x\n");
  if (kWindows) {
    EXPECT_EQ("HOST x\r\n", result.output);
    EXPECT_EQ(eol("Warning: Unknown switch /nosrot ignored\n"), result.errors);
  } else {
    EXPECT_EQ(2, result.exit_code);
    EXPECT_EQ(eol("Error: Input file /nosrot not found or can't be opened\n"), result.output);
    EXPECT_EQ("", result.errors);
  }
}

TEST_F(SettingsCli, OverlongPathsAreRefusedBeforeTheListFileIsDeleted) {
  write("lic-list.txt", "old list");
  // The full path takes 258 characters, its backup name would take 260: one more than
  // Windows takes with the terminator.
  std::string name(258 - path("").size() - 2, 'n');
  name += ".l";
  RunResult result = run({"/Q", "/FILE:lic-list.txt", name});
  EXPECT_EQ(2, result.exit_code);
  EXPECT_EQ(eol("Error: Input file " + name +
                " leaves no room within 259 characters for the files written beside it\n"),
            result.output);
  EXPECT_EQ("old list", read("lic-list.txt"));

  std::string too_long(300, 'x');
  result = run({"/Q", too_long});
  EXPECT_EQ(2, result.exit_code);
  EXPECT_EQ(eol("Error: Input file " + too_long + " has a path longer than 259 characters\n"),
            result.output);
}

// The temporary file beside the input, ".vornale-" and six digits and ".tmp", needs 19
// characters after its folder's path: a folder one character deeper than that leaves in
// 259 (Windows' 260 with the terminator) is refused before the old backup is deleted, as
// a derived path that does not fit.
TEST_F(SettingsCli, AFolderTooDeepForTheTemporaryFileIsRefusedBeforeAnythingIsTouched) {
  const int kTemporaryName = 19;
  const std::string licence = "HOST h\r\nLICENSE b x\r\nLICENSE a x\r\n";
  for (int over : {0, 1}) {
    SCOPED_TRACE(over ? "one character too deep" : "as deep as fits");
    // The folder's path with its separator: this folder's, the new one's name and one more.
    int name_length = 259 - kTemporaryName + over - static_cast<int>(path("").size()) - 1;
    std::string deep(name_length, over ? 'o' : 'd');
    std::filesystem::create_directory(path(deep));
    write(deep + "/a.lic", licence);
    write(deep + "/a.bak", "an old backup");
    RunResult result = run({"/Q", deep + "/a.lic"});
    if (over) {
      EXPECT_EQ(2, result.exit_code);
      EXPECT_EQ(
          eol("Error: Input file " + deep +
              "/a.lic leaves no room within 259 characters for the files written beside it\n"),
          result.output);
      EXPECT_EQ(licence, read(deep + "/a.lic"));
      EXPECT_EQ("an old backup", read(deep + "/a.bak"));
    } else {
      EXPECT_EQ(0, result.exit_code) << result.output;
      EXPECT_EQ(licence, read(deep + "/a.bak"));
    }
    std::vector<std::string> left;
    for (auto& entry : std::filesystem::directory_iterator(path(deep))) {
      left.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(2u, left.size());  // the licence and its backup, no temporary file
  }
}

TEST_F(SettingsCli, ListFileThatWouldOverwriteAnInputFileIsRefused) {
  write("lic.lic", "HOST x\r\n");
  for (std::string target : {"lic.lic", "lic.bak", "lic.txt"}) {
    write(target, "keep");
    RunResult result = run({"/Q", "lic.lic", "/FILE:" + target});
    EXPECT_EQ(1, result.exit_code) << target;
    EXPECT_EQ(eol("Error: List file " + target + " would overwrite " + path(target) + "\n"),
              result.output);
    EXPECT_EQ("keep", read(target));
  }
}

TEST_F(SettingsCli, SlashPathsAreFilesWhereSlashStartsAbsolutePaths) {
  write("lic.lic", "HOST x\r\n");
  std::string arg = kWindows ? "/lic.lic" : path("lic.lic");
  RunResult result = run({"/Q", "/DEBUG", arg});
  if (kWindows) {
    EXPECT_TRUE(contains(result.output, eol("args:\t\t\t0\n"))) << result.output;
  } else {
    EXPECT_EQ(0, result.exit_code);
    EXPECT_TRUE(contains(result.output, eol("args:\t\t\t1\n"))) << result.output;
  }
}

TEST_F(SettingsCli, AnEmptyArgumentIsAFileThatIsNotFound) {
  RunResult result = run({"/Q", ""});
  EXPECT_EQ(2, result.exit_code);
  EXPECT_EQ(eol("Error: Input file  not found or can't be opened\n"), result.output);
}

// A list file is never deleted: it is replaced whole by a run that gets as far as writing it.
TEST_F(SettingsCli, AFailedRunLeavesTheOldListFileAsItWas) {
  write("lic-list.txt", "old");
  EXPECT_EQ(2, run({"/Q", "lic.lic", "/FILE"}).exit_code);
  EXPECT_EQ("old", read("lic-list.txt"));
}

}  // namespace
