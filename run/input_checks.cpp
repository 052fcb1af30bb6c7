#include "run/input_checks.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

#include "files/filesystem.h"
#include "files/input_file.h"
#include "files/paths.h"
#include "incw/ascii_case.h"
#include "incw/owned_strings.h"
#include "run/messages.h"
#include "run/reading.h"
#include "run/written_files.h"

namespace {

ExitStatus would_overwrite(const InputFiles& victim, const InputFiles& run) {
  show_error("Input file %s would be overwritten by the run of %s\n", victim.input_file,
             run.input_file);
  return kSyntaxError;
}

// A list file must not be one the run reads or replaces.
ExitStatus check_list_file(const InputFiles& s, const char* list_file) {
  char list_path[kPathBytes + 1];
  full_path(list_file, list_path);
  for (const char* path : {s.input_file, s.backup_file, s.text_file}) {
    if (*list_path && same_file_or_path(list_path, path)) {
      show_error("List file %s would overwrite %s\n", list_file, path);
      return kSyntaxError;
    }
  }
  return kGoOn;
}

// The files a run writes, apart from its list file: its backup, and the file it
// replaces, the input itself or with /T its text file.
struct WrittenFiles {
  const char* backup;
  const char* replaced;
};

WrittenFiles written_by(const RunSettings& s, const InputFiles& run) {
  bool text = s.output_mode == OutputMode::kSingleLine;
  return {run.backup_file, text ? run.text_file : run.input_file};
}

// One input must not be a file that another input's run replaces or deletes: its
// backup, or the file it replaces. Its licence would be gone before its turn.
ExitStatus check_inputs_apart(const RunSettings& s, const InputFiles& earlier,
                              const InputFiles& later) {
  for (const InputFiles* run : {&earlier, &later}) {
    const InputFiles& other = run == &earlier ? later : earlier;
    WrittenFiles written = written_by(s, *run);
    for (const char* path : {written.backup, written.replaced}) {
      if (*other.input_file && same_file_or_path(other.input_file, path)) {
        return would_overwrite(other, *run);
      }
    }
  }
  return kGoOn;
}

// The file that both runs would write, or null: the later would take the earlier's
// backup, text file or list file from it (x.lic and x both back up to x.bak).
const char* written_by_both(const RunSettings& s, const InputFiles& earlier,
                            const InputFiles& later) {
  WrittenFiles first = written_by(s, earlier);
  WrittenFiles second = written_by(s, later);
  bool lists = s.list_modules_to_file && !s.list_file_named;
  for (const char* path : {first.backup, first.replaced}) {
    for (const char* other : {second.backup, second.replaced}) {
      if (same_file_or_path(path, other)) return path;
    }
  }
  if (lists && same_file_or_path(earlier.list_file, later.list_file)) return earlier.list_file;
  return nullptr;
}

ExitStatus check_outputs_apart(const RunSettings& s, const InputFiles& earlier,
                               const InputFiles& later) {
  const char* shared = written_by_both(s, earlier, later);
  if (shared == nullptr) return kGoOn;
  show_error("Input files %s and %s would both write %s\n", earlier.input_file, later.input_file,
             shared);
  return kSyntaxError;
}

// With /T an input that is its own text file would be replaced by its single-line form.
ExitStatus check_own_text_file(const RunSettings& s, const InputFiles& input) {
  bool own = s.output_mode == OutputMode::kSingleLine &&
             same_file_or_path(input.input_file, input.text_file);
  if (!own) return kGoOn;
  show_error("Input file %s is its own text file (/T)\n", input.input_file);
  return kSyntaxError;
}

// Finds a line that starts "LICENSE ", in any letter case, in text fed to it one
// character at a time: bytes, or the 16-bit units of UTF-16 text.
class LicenceLineFinder {
 public:
  // Takes the next character; true once a line has started with the word.
  bool take(unsigned character) {
    static const char kWord[] = "LICENSE ";
    if (character == '\n' || character == '\r') {
      matched_ = 0;
    } else if (matched_ < kWordLength && character < 0x80 &&
               fold_letter(static_cast<unsigned char>(character)) == fold_letter(kWord[matched_])) {
      found_ = found_ || ++matched_ == kWordLength;
    } else {
      matched_ = kNoMatch;
    }
    return found_;
  }

 private:
  static constexpr size_t kWordLength = 8;
  static constexpr size_t kNoMatch = SIZE_MAX;
  size_t matched_ = 0;  // how much of the word the current line starts with
  bool found_ = false;
};

// How a file's text is written, as its first bytes tell.
enum class Encoding { kBytes, kUtf16LittleEndian, kUtf16BigEndian };

// The encoding that `start` (`length` bytes, the file's first) shows, and how many bytes
// of it are the byte order mark.
Encoding encoding_of(const unsigned char* start, size_t length, size_t* mark_length) {
  *mark_length = 0;
  if (length >= 3 && start[0] == 0xEF && start[1] == 0xBB && start[2] == 0xBF) {
    *mark_length = 3;
  } else if (length >= 2 && start[0] == 0xFF && start[1] == 0xFE) {
    *mark_length = 2;
    return Encoding::kUtf16LittleEndian;
  } else if (length >= 2 && start[0] == 0xFE && start[1] == 0xFF) {
    *mark_length = 2;
    return Encoding::kUtf16BigEndian;
  }
  return Encoding::kBytes;
}

// Feeds the characters of `block` to `finder`. A UTF-16 unit split between two blocks
// keeps its first byte in `*pending` (-1: none).
bool find_in_block(const unsigned char* block, size_t length, Encoding encoding, int* pending,
                   LicenceLineFinder* finder) {
  for (size_t i = 0; i < length; i++) {
    if (encoding == Encoding::kBytes) {
      if (finder->take(block[i])) return true;
      continue;
    }
    if (*pending < 0) {
      *pending = block[i];
      continue;
    }
    unsigned first = static_cast<unsigned>(*pending), second = block[i];
    *pending = -1;
    unsigned unit =
        encoding == Encoding::kUtf16LittleEndian ? first | second << 8 : first << 8 | second;
    if (finder->take(unit)) return true;
  }
  return false;
}

// The size of the pieces in which a file is looked through; from the heap, since a run
// may have little stack.
constexpr size_t kLookBlock = 1 << 16;

// True when the file at `path` holds a line that starts "LICENSE ", in any letter case:
// as bytes after a UTF-8 byte order mark or none, or as UTF-16 text in either byte order,
// as an editor saves a licence. Only an ordinary file is read: a pipe or a device could
// keep the run waiting, and holds no licence that the list could take the place of. A
// file that can't be looked through for want of memory is taken to hold one.
bool holds_licence_text(const char* path) {
  FILE* file = open_ordinary_file(path);
  if (!file) return false;
  auto* block = static_cast<unsigned char*>(malloc(kLookBlock));
  if (!block) {
    fclose(file);
    return true;
  }
  LicenceLineFinder finder;
  int pending = -1;
  bool found = false;
  size_t got = fread(block, 1, kLookBlock, file);
  size_t mark_length = 0;
  Encoding encoding = encoding_of(block, got, &mark_length);
  for (size_t skip = mark_length; !found && got > 0; skip = 0) {
    found = find_in_block(block + skip, got - skip, encoding, &pending, &finder);
    got = fread(block, 1, kLookBlock, file);
  }
  free(block);
  fclose(file);
  return found;
}

// The file that the list's name leads to, a link followed as the list's writing follows it.
bool identity_led_to(const char* path, FileIdentity* identity) {
  WrittenFile file;
  bool known = reach_written_file(nullptr, path, &file) == Reached::kReached && file.exists;
  if (known) *identity = file.stamp.identity;
  let_go_of(&file);
  return known;
}

// In stream mode the licence comes from standard input and goes to standard output: a
// list over the file of either would take the licence's place.
bool is_standard_stream(const char* list_file) {
  FileIdentity list, input, output;
  if (!identity_led_to(list_file, &list)) return false;
  return (standard_input_identity(&input) && same_file(list, input)) ||
         (standard_output_identity(&output) && same_file(list, output));
}

// A list file takes the place of whatever is at its name: never of licence text, and in
// stream mode never of the file the licence comes from or goes to.
ExitStatus check_list_keeps_licences(const RunSettings& s, const char* list_file) {
  bool is_stream = s.processing_stdin && is_standard_stream(list_file);
  if (!is_stream && !holds_licence_text(list_file)) return kGoOn;
  show_error("List file %s would overwrite licence text\n", list_file);
  return kSyntaxError;
}

// The text file and the list file must be files the run may write, reached as the run
// will reach them; nothing is held yet.
ExitStatus check_reachable(WrittenKind kind, const char* path) {
  WrittenFile file;
  ExitStatus status = reach_written(kind, nullptr, path, path, &file);
  let_go_of(&file);
  return status;
}

ExitStatus check_written_files(const RunSettings& s, std::span<const InputFiles> inputs) {
  ExitStatus status = kGoOn;
  for (size_t i = 0; i < inputs.size() && status == kGoOn; i++) {
    if (s.output_mode == OutputMode::kSingleLine) {
      status = check_reachable(WrittenKind::kText, inputs[i].text_file);
    }
    if (status == kGoOn && s.list_modules_to_file && (i == 0 || !s.list_file_named)) {
      status = check_reachable(WrittenKind::kList, inputs[i].list_file);
    }
  }
  return status;
}

// The input must be there and open for reading, as it will be at its turn.
ExitStatus check_opens(const InputFiles& s) {
  InputFile input;
  InputOpened opened = open_input_file(s.input_file, &input, nullptr);
  return opened == InputOpened::kOpened ? kGoOn : report_unopened_input(s.input_file, opened);
}

ExitStatus check_pairs(const RunSettings& s, std::span<const InputFiles> inputs) {
  for (size_t i = 0; i < inputs.size(); i++) {
    ExitStatus status = check_own_text_file(s, inputs[i]);
    for (size_t j = 0; j < i && status == kGoOn; j++) {
      status = check_inputs_apart(s, inputs[j], inputs[i]);
      if (status == kGoOn) status = check_outputs_apart(s, inputs[j], inputs[i]);
    }
    if (status != kGoOn) return status;
  }
  return kGoOn;
}

// Every list file of the run (the named one, or each input's own) against every input.
ExitStatus check_list_files(const RunSettings& s, std::span<const InputFiles> inputs) {
  if (inputs.empty() || !s.list_modules_to_file) return kGoOn;
  // A named list is every input's: one lister stands for all.
  auto listers = s.list_file_named ? inputs.first(1) : inputs;
  for (const InputFiles& lister : listers) {
    for (const InputFiles& input : inputs) {
      ExitStatus status = check_list_file(input, lister.list_file);
      if (status != kGoOn) return status;
    }
    ExitStatus status = check_list_keeps_licences(s, lister.list_file);
    if (status != kGoOn) return status;
  }
  return kGoOn;
}

ExitStatus check_standard_input(const RunSettings& s) {
  if (!s.list_modules_to_file) return kGoOn;
  ExitStatus status = check_list_keeps_licences(s, s.list_file);
  return status == kGoOn ? check_reachable(WrittenKind::kList, s.list_file) : status;
}

}  // namespace

ExitStatus check_every_input(const RunSettings& s, const std::vector<std::string>& names) {
  if (s.processing_stdin) return check_standard_input(s);
  // Static: thirty records of four path fields each are no load for the stack.
  static InputFiles inputs[kMaxFileParams];
  int count = static_cast<int>(names.size());
  for (int i = 0; i < count; i++) {
    PathsFit fit = choose_files(s, names, i, &inputs[i]);
    if (fit != PathsFit::kFit) return report_paths_too_long(names[i].c_str(), fit);
  }
  std::span<const InputFiles> all(inputs, count);
  ExitStatus status = kGoOn;
  // A check writes nothing, so its inputs can't overwrite one another.
  if (s.output_mode != OutputMode::kCheck) {
    status = check_pairs(s, all);
    if (status == kGoOn) status = check_list_files(s, all);
  }
  for (int i = 0; i < count && status == kGoOn; i++) status = check_opens(inputs[i]);
  // Once the inputs are known to be there, the files written beside them.
  if (status == kGoOn && s.output_mode != OutputMode::kCheck) {
    status = check_written_files(s, all);
  }
  return status;
}
