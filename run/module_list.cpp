#include "run/module_list.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "files/folder.h"
#include "files/paths.h"
#include "files/replace_file.h"
#include "run/messages.h"
#include "run/written_files.h"

namespace {

// Appends this input's section: the heading, each key on a line, the count line.
void add_section(const RunSettings& s, const InputFiles& files, const LicenceFile& licence,
                 std::string* text) {
  // Big enough for the heading with the longest input path.
  char line[sizeof "Sorted module list for :\r\n" + kPathLength];
  if (s.processing_stdin || !*files.input_file) {
    snprintf(line, sizeof line, "Sorted module list for input stream:\r\n");
  } else {
    snprintf(line, sizeof line, "Sorted module list for %s:\r\n", files.input_file);
  }
  // Each key and its line end, two bytes.
  size_t keys = licence.module_bytes + 2 * static_cast<size_t>(licence.module_count);
  text->reserve(text->size() + strlen(line) + keys + sizeof line);
  *text += line;
  // Sorted, the keys are visited out of the order their blocks hold them in: each is asked
  // for a few keys ahead of its use, so that their memory comes in several reads at once.
  constexpr int kAhead = 16;
  for (int i = 0; i < licence.module_count; i++) {
    if (i + kAhead < licence.module_count) __builtin_prefetch(licence.modules[i + kAhead]);
    *text += licence.modules[i];
    *text += "\r\n";
  }
  snprintf(line, sizeof line, "%i module(s)\n", licence.entry_count);
  *text += line;
}

bool write_text(FILE* file, const void* context) {
  const auto* text = static_cast<const std::string*>(context);
  return fwrite(text->data(), 1, text->size(), file) == text->size();
}

// The list's name leads where it was reached. What is there by now is replaced as it
// is, a link planted there meanwhile too (never followed): a list holds no text that an
// edit could have added.
bool write_list_file(const WrittenFile& list, const char* shown, const Protection& model,
                     const std::string& text) {
  Replacement replaced{list.folder, list.name, shown, Expected{}, model};
  return put_new_text(replaced, write_text, &text) == Replaced::kReplaced;
}

// The protection of the licence that the list is made from; in stream mode the list is
// the runner's, a new file.
Protection protection_of(const RunSettings& s, const InputFile& source) {
  if (s.processing_stdin) return Protection{};
  return Protection{&source.folder, source.name, &source.stamp};
}

}  // namespace

bool list_is_named(const RunSettings& s) {
  return s.list_modules_to_file && (s.list_file_named || s.processing_stdin);
}

ExitStatus reach_named_list(const RunSettings& s, ListSections* sections) {
  if (!list_is_named(s)) return kGoOn;
  return reach_written(WrittenKind::kList, nullptr, s.list_file, s.list_file, &sections->named);
}

void let_go_of_list(ListSections* sections) {
  let_go_of(&sections->named);
}

ExitStatus write_module_list(const RunSettings& s, const InputFiles& files, const InputFile& source,
                             LicenceFile* licence, ListSections* sections) {
  sort_module_keys(licence);
  bool named = list_is_named(s);
  WrittenFile own;
  if (!named) {
    ExitStatus status = reach_written(WrittenKind::kList, &source.folder,
                                      file_name_of(files.list_file), files.list_file, &own);
    if (status != kGoOn) return status;
  }
  bool written = false;
  try {
    // A named list takes every input's section, so each writing holds all of them.
    std::string text = named ? sections->text : std::string();
    add_section(s, files, *licence, &text);
    written = write_list_file(named ? sections->named : own, files.list_file,
                              protection_of(s, source), text);
    if (written && named) sections->text = std::move(text);
  } catch (const std::bad_alloc&) {
    written = false;
  }
  let_go_of(&own);
  if (!written) show_error("Failed to write list file %s\n", files.list_file);
  return written ? kGoOn : kOutputFailed;
}
