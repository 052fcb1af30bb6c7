#include "run/sorting_run.h"

#include <cstdio>
#include <string>
#include <vector>

#include "console/banner.h"
#include "console/colours.h"
#include "console/help_pager.h"
#include "console/help_text.h"
#include "files/input_file.h"
#include "run/input_checks.h"
#include "run/input_list.h"
#include "run/messages.h"
#include "run/output.h"
#include "run/output_modes.h"
#include "run/reading.h"
#include "run/settings.h"

namespace {

const char kHint[] = ": use Vornale /? for help and information";

// The arguments that were looked at: each in the /DEBUG trace (a leading '-' of a switch
// shown as the '/' it stands for), and each unknown switch named, since it is ignored.
void report_arguments(const RunSettings& s, const char* const* argv) {
  for (int i = 1; i <= s.examined_args; i++) {
    const char* arg = argv[i];
    bool dash = arg[0] == '-' && !is_past_switches(s, i) && i != s.end_of_switches;
    if (s.debug) show_trace("Checking argv[%i]=(%s%s)\n", i, dash ? "/" : "", arg + dash);
    if (is_unknown_switch(s, i, arg)) show_warning("Unknown switch %s ignored\n", arg);
  }
}

ExitStatus report_refusal(const RunSettings& s) {
  switch (s.refusal) {
    case Refusal::kTooManyParameters:
      return too_many_parameters();
    case Refusal::kCheckWithSwitch:
      show_error("/CHECK can't be used with %s\n", s.refused_arg);
      return kSyntaxError;
    case Refusal::kListFileNameTooLong:
      show_error("List file %s has a name longer than %i characters\n", s.refused_arg, kPathLength);
      return kInputNotFound;
    case Refusal::kNoMemoryForNames:
      show_error("Not enough memory for the names of the input files\n");
      return kInputUnreadable;
    case Refusal::kNone:
      break;
  }
  return kSyntaxError;
}

// The version or the help went to standard output; a write that failed there fails the
// run, as one of licence text does.
ExitStatus answered() {
  if (fflush(stdout) == 0 && !ferror(stdout)) return kSuccess;
  return output_not_written("standard output");
}

const char* true_or_false(bool flag) {
  return flag ? "True" : "False";
}

void trace_settings(const RunSettings& s, int inputs, const InputPaths& files) {
  show_trace("\nDEBUG\n-----------------------------------\n");
  show_trace("args:\t\t\t%i\n", s.processing_stdin ? 0 : inputs);
  show_trace("input_file: \t\t%s\n", files.input_file);
  show_trace("backup_file:\t\t%s\n", files.backup_file);
  show_trace("text_file:  \t\t%s\n", files.text_file);
  show_trace("list_file:  \t\t%s\n", files.list_file);
  show_trace("list_modules:\t\t%s\n", true_or_false(s.list_modules));
  show_trace("list_modules_to_file:\t%s\n", true_or_false(s.list_modules_to_file));
  show_trace("processing stdin:\t%s\n", true_or_false(s.processing_stdin));
  show_trace("-----------------------------------\n");
}

// A write to standard output that failed (keys, banner, progress) fails the run once the
// file in hand is whole, as one of licence text does; the failure it ended with stands.
ExitStatus unless_standard_output_failed(ExitStatus status) {
  bool failed = fflush(stdout) != 0 || ferror(stdout);
  bool found_nothing_worse = status == kSuccess || status == kNotInOrder;
  return failed && found_nothing_worse ? standard_output_failed() : status;
}

// One input's run: read, ordered, written (or checked). The open input is this run's.
ExitStatus run_input(const RunSettings& s, const InputPaths& files, HeldOutputs* outputs,
                     LicenceFile* licence, ListSections* sections) {
  InputFile source;
  ExitStatus status = read_licence(s, files, licence, &source);
  if (status == kSuccess) status = write_output(s, files, outputs, &source, licence, sections);
  close_input_file(&source);
  return unless_standard_output_failed(status);
}

// Every input in turn, after all of them were checked. A check goes on past an input out
// of order, so that every one is named; any other failure ends the run.
ExitStatus run_inputs(const RunSettings& s, const std::vector<std::string>& inputs,
                      std::vector<HeldOutputs>* held, LicenceFile* licence,
                      ListSections* sections) {
  ExitStatus outcome = kSuccess;
  HeldOutputs none;  // in a check and in stream mode nothing is held
  for (int input = 0; input < input_count(s, inputs); input++) {
    if (input > 0) forget_licence(licence);
    InputPaths files;
    choose_files(s, inputs, input, &files);  // its paths were checked to fit
    if (s.debug) trace_settings(s, static_cast<int>(inputs.size()), files);
    sections->more_inputs = input + 1 < input_count(s, inputs);
    HeldOutputs* outputs = held->empty() ? &none : &(*held)[input];
    ExitStatus status = run_input(s, files, outputs, licence, sections);
    if (status == kNotInOrder) {
      outcome = kNotInOrder;
    } else if (status != kSuccess) {
      return status;
    }
  }
  return outcome;
}

// The inputs the file parameters name, all checked before the first is touched (the
// files written beside them reached and held from then on), then each in a run of its
// own. A list file is never deleted: each is written whole, in one renaming, and a named
// one then holds the sections of every input so far.
ExitStatus run_plan(const RunSettings& s, LicenceFile* licence) {
  if (s.verbose) {
    show_run_banner();
    show_progress(" * %s RLM licence%s\n", mode_row(s).doing, kHint);
  }
  if (s.debug) show_trace("Checking args\n");
  std::vector<std::string> inputs;
  std::vector<HeldOutputs> held;
  ExitStatus status = expand_wildcards(s, &inputs);
  if (status == kSuccess) status = check_every_input(s, inputs, &held);
  ListSections sections;
  if (status == kSuccess) status = reach_named_list(s, &sections);
  if (status == kSuccess) status = run_inputs(s, inputs, &held, licence, &sections);
  let_go_of_list(&sections);
  let_go_of_outputs(&held);
  return unless_standard_output_failed(status);
}

}  // namespace

ExitStatus sorting_run(int argc, const char* const* argv, LicenceFile* licence) {
  const RunSettings settings = read_settings(argc, argv);
  // Standard output carries the licence text in stream mode, the version or the help when
  // they are asked for, and in a check only the /LIST keys: then messages take standard
  // error, and in a check the /DEBUG trace too.
  bool answers = settings.action == Action::kShowVersion || settings.action == Action::kShowHelp;
  const OutputModeRow& mode = mode_row(settings);
  choose_message_stream(answers || mode.messages_to_standard_error, mode.trace_with_messages);
  report_arguments(settings, argv);
  switch (settings.action) {
    case Action::kShowVersion:
      printf("%s\n", version_line);
      return answered();
    case Action::kShowHelp:
      page_help(help_text, colour::kBannerBackground, colour::kNormalText, colour::kBlack, kPaged);
      return answered();
    case Action::kRefuse:
      return report_refusal(settings);
    case Action::kRun:
      break;
  }
  return run_plan(settings, licence);
}
