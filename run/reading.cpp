#include "run/reading.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "files/filesystem.h"
#include "files/input_file.h"
#include "io/whole_input.h"
#include "licence/grouping.h"
#include "run/messages.h"
#include "run/output_modes.h"

namespace {

const char* input_name(const RunSettings& s, const InputPaths& files) {
  return s.processing_stdin ? "standard input" : files.input_file;
}

// The stream's number in the debug trace: its address as a signed 32-bit value.
int stream_number(FILE* stream) {
  return static_cast<int32_t>(reinterpret_cast<intptr_t>(stream));
}

// What the keys are taken for as they are read: printed for /LIST, one line each (a
// line without a key prints an empty line), and named in the debug trace for a list
// file, whose keys are taken from the entries once the licence is written.
struct KeyShowing {
  const RunSettings& settings;
  int keys_traced = 0;
};

void show_module_key(const char* key, size_t length, void* context) {
  auto* showing = static_cast<KeyShowing*>(context);
  const RunSettings& s = showing->settings;
  // No line comes near 2 GiB; the bound only keeps the length an int for printf.
  int shown = static_cast<int>(std::min<size_t>(length, INT_MAX));
  if (s.list_modules_to_file && length > 0) {
    if (s.debug) {
      show_trace("appending [%.*s] to array (count=%i)\n", shown, key, showing->keys_traced++);
    }
    return;
  }
  if (s.list_modules) printf("%.*s\n", shown, key);
}

GroupingChoices grouping_choices(const RunSettings& s, KeyShowing* showing) {
  GroupingChoices choices;
  choices.check_order = mode_row(s).notes_order;
  choices.group_while_reading = !s.list_modules && !s.debug;
  if (s.list_modules || (s.list_modules_to_file && s.debug)) {
    choices.take_key = show_module_key;
    choices.key_context = showing;
  }
  return choices;
}

ExitStatus report_failure(const RunSettings& s, const InputPaths& files, InputResult result) {
  return report_unread_input(input_name(s, files), result);
}

ExitStatus open_input(const RunSettings& s, const InputPaths& files, InputFile* source,
                      FILE** stream) {
  if (s.processing_stdin) {
    set_stdin_raw_unless_console();
    *stream = stdin;
    return kSuccess;
  }
  const char* input_file = files.input_file;
  InputOpened opened = open_input_file(input_file, source, stream);
  if (opened == InputOpened::kNotFound) return report_unopened_input(input_file, opened);
  if (s.debug) show_trace("Opening file %s\nBackup file  %s\n", input_file, files.backup_file);
  if (s.verbose) show_progress(" * Processing %s ...\n", input_file);
  if (s.debug) show_trace("DEBUG: Reading from file %s\n", input_file);
  if (opened != InputOpened::kOpened) return report_unopened_input(input_file, opened);
  return kSuccess;
}

// What a licence server reads otherwise than the file seems to say: a byte order mark, and
// header lines among the entries.
void warn_of_what_servers_misread(const RunSettings& s, const InputPaths& files,
                                  const LicenceFile& licence,
                                  const std::vector<MisplacedLine>& misplaced) {
  const char* name = s.processing_stdin ? "stdin" : files.typed;
  if (licence.byte_order_mark) {
    show_licence_warning(
        "%s starts with a UTF-8 byte order mark, which licence servers do not read\n", name);
  }
  for (const MisplacedLine& line : misplaced) {
    show_licence_warning(
        "%s:%li: %s line after the first LICENSE line belongs to the entry above it\n", name,
        static_cast<long>(line.line), line.word.c_str());
  }
}

}  // namespace

ExitStatus report_unopened_input(const char* name, InputOpened opened) {
  switch (opened) {
    case InputOpened::kNotFound:
      return input_not_found(name);
    case InputOpened::kForeignLink:
      show_error("Input file %s is reached through a link owned by another user\n", name);
      return kInputUnreadable;
    case InputOpened::kNotOpened:
    case InputOpened::kOpened:
      break;
  }
  show_error("Failed to open input file %s\n", name);
  return kInputUnreadable;
}

ExitStatus read_licence(const RunSettings& s, const InputPaths& files, LicenceFile* licence,
                        InputFile* source) {
  FILE* stream = nullptr;
  ExitStatus status = open_input(s, files, source, &stream);
  if (status != kSuccess) return status;
  // Taken while the stream is open: the trace names it again after it is closed.
  int handle = stream_number(stream);
  if (s.debug) show_trace("DEBUG: Reading from handle %i\n", handle);

  std::vector<MisplacedLine> misplaced;
  KeyShowing showing{s};
  InputResult result = read_and_group(stream, grouping_choices(s, &showing), licence, &misplaced);
  if (s.debug && result == InputResult::kRead) show_trace("Closing file or stream\n");
  if (!s.processing_stdin) fclose(stream);
  if (result != InputResult::kRead) return report_failure(s, files, result);
  if (s.verbose) warn_of_what_servers_misread(s, files, *licence, misplaced);

  if (s.debug) {
    show_trace("DEBUG: END reading from handle %i\n", handle);
    show_trace("Sorting %li line(s)\n", static_cast<long>(licence->entry_count));
  }
  return kSuccess;
}

ExitStatus report_unread_input(const char* name, InputResult result) {
  if (result == InputResult::kNulByte) {
    show_error("Input file %s is not a text file\n", name);
  } else if (result == InputResult::kUtf16) {
    show_error("Input file %s is UTF-16 text; save it as UTF-8 or ANSI\n", name);
  } else if (result == InputResult::kReadError) {
    show_error("Failed to read input file %s\n", name);
  } else {
    show_error("Out of memory while reading input file %s\n", name);
  }
  return kInputUnreadable;
}
