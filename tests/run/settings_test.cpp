// The settings stage in process: a command line in, the plan out. The plan is all the
// command line decides; nothing is printed, touched or ended here.
#include "run/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row of the table: the arguments, then every value the plan is compared on. Rows are filled
// by position, so a new or moved field changes all of them.
struct SettingsCase {
  std::vector<std::string> args;  // after the program's name
  Action action;
  OutputMode mode;
  int file_params;
  std::string list_file;
  bool list_to_file;
  bool verbose;
  bool sort_entries;
  Refusal refusal;
};

// argv points into the strings of args, so args must outlive the call, and a pointer kept in the
// result holds only while args is unchanged. The first element stands for the program's name.
RunSettings settings_of(const std::vector<std::string>& args) {
  std::vector<const char*> argv = {"vornale"};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  return read_settings(static_cast<int>(argv.size()), argv.data());
}

const Action kRun = Action::kRun;
const OutputMode kRewrite = OutputMode::kRewrite;
const OutputMode kStream = OutputMode::kStream;
const Refusal kNone = Refusal::kNone;

TEST(Settings, TheCommandLineMakesThePlan) {
  const std::string long_name(300, 'n');
  // Without a file parameter the mode is kStream, even with /T, and the list's name is
  // module-list.txt; with one, the name is empty unless /FILE gives it. A refused plan still
  // carries what was read: the name of 300 characters leaves module-list.txt in place but
  // list_to_file set. Help keeps the file before it, while --version drops the /Q before it and
  // counts no files.
  const SettingsCase cases[] = {
      {{}, kRun, kStream, 0, "module-list.txt", false, true, true, kNone},
      {{"site.lic"}, kRun, kRewrite, 1, "", false, true, true, kNone},
      {{"-q", "site.lic"}, kRun, kRewrite, 1, "", false, false, true, kNone},
      {{"site.lic", "/T"}, kRun, OutputMode::kSingleLine, 1, "", false, true, true, kNone},
      {{"/T"}, kRun, kStream, 0, "module-list.txt", false, true, true, kNone},
      {{"site.lic", "/NOSORT"}, kRun, kRewrite, 1, "", false, true, false, kNone},
      {{"site.lic", "/FILE"}, kRun, kRewrite, 1, "", true, true, true, kNone},
      {{"site.lic", "/FILE:mods.txt"}, kRun, kRewrite, 1, "mods.txt", true, true, true, kNone},
      {{"-FILE=mods.txt"}, kRun, kStream, 0, "mods.txt", true, true, true, kNone},
      {{"a.lic", "b.lic", "/CHECK"}, kRun, OutputMode::kCheck, 2, "", false, true, true, kNone},
      {{"a.lic", "/CHECK", "/T"},
       Action::kRefuse,
       OutputMode::kCheck,
       1,
       "",
       false,
       true,
       true,
       Refusal::kCheckWithSwitch},
      {{"/FILE:" + long_name},
       Action::kRefuse,
       kStream,
       0,
       "module-list.txt",
       true,
       true,
       true,
       Refusal::kListFileNameTooLong},
      {{"site.lic", "/?"}, Action::kShowHelp, kRewrite, 1, "", false, true, true, kNone},
      // "--" ends the switches: after it every argument is a file, "--" and --version too.
      {{"--", "-bad.lic", "/Q"}, kRun, kRewrite, 2, "", false, true, true, kNone},
      {{"--check", "--", "/T", "--"}, kRun, OutputMode::kCheck, 2, "", false, true, true, kNone},
      {{"/Q", "--", "--version"}, kRun, kRewrite, 1, "", false, false, true, kNone},
      {{"/Q", "--version", "site.lic"},
       Action::kShowVersion,
       kRewrite,
       0,
       "",
       false,
       true,
       true,
       kNone},
  };
  for (const SettingsCase& c : cases) {
    std::string line;
    // Each argument is cut to 20 characters, so the name of 300 doesn't flood the trace.
    for (const std::string& arg : c.args) line += arg.substr(0, 20) + " ";
    SCOPED_TRACE(line);
    RunSettings s = settings_of(c.args);
    EXPECT_EQ(c.action, s.action);
    EXPECT_EQ(c.mode, s.output_mode);
    EXPECT_EQ(c.file_params, static_cast<int>(s.file_params.size()));
    EXPECT_EQ(c.list_file, s.list_file);
    EXPECT_EQ(c.list_to_file, s.list_modules_to_file);
    EXPECT_EQ(c.verbose, s.verbose);
    EXPECT_EQ(c.sort_entries, s.sort_entries);
    EXPECT_EQ(c.refusal, s.refusal);
  }
}

TEST(Settings, ThirtyFileParametersArePlannedAndTheThirtyFirstRefused) {
  std::vector<std::string> args(30, "a.lic");
  RunSettings s = settings_of(args);
  EXPECT_EQ(Action::kRun, s.action);
  EXPECT_EQ(30u, s.file_params.size());
  // The 31st has a name of its own, so refused_arg shows which argument was refused. Adding it can
  // move the strings, so the plan is made anew from args.
  args.push_back("b.lic");
  s = settings_of(args);
  EXPECT_EQ(Action::kRefuse, s.action);
  EXPECT_EQ(Refusal::kTooManyParameters, s.refusal);
  EXPECT_STREQ("b.lic", s.refused_arg);
}

TEST(Settings, ACheckTakesAnyNumberOfFileParametersWhereverCheckStands) {
  std::vector<std::string> args(40, "a.lic");
  // /CHECK comes after all 40 files, so the 31st can't be refused for good before the rest of the
  // line is read.
  args.push_back("/CHECK");
  RunSettings s = settings_of(args);
  EXPECT_EQ(Action::kRun, s.action);
  EXPECT_EQ(OutputMode::kCheck, s.output_mode);
  EXPECT_EQ(40u, s.file_params.size());
  // After "--", /CHECK is a file's name, and the limit holds.
  args.insert(args.begin() + 35, "--");
  // Now 35 files stand before "--" and 6 after it, /CHECK among them: 41 in all, over the limit of
  // 30 with no check to lift it.
  s = settings_of(args);
  EXPECT_EQ(Action::kRefuse, s.action);
  EXPECT_EQ(Refusal::kTooManyParameters, s.refusal);
}

}  // namespace
