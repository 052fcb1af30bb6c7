#include "run/module_list.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "files/folder.h"
#include "files/paths.h"
#include "files/replace_file.h"
#include "run/messages.h"

namespace {

// Appends this input's section: the heading, each key on a line, the count line.
void add_section(const RunSettings& s, const LicenceFile& licence, std::string* text) {
  // Big enough for the heading with the longest input path.
  char line[sizeof "Sorted module list for :\r\n" + kPathLength];
  if (s.processing_stdin || !*s.input_file) {
    snprintf(line, sizeof line, "Sorted module list for input stream:\r\n");
  } else {
    snprintf(line, sizeof line, "Sorted module list for %s:\r\n", s.input_file);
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

// The list takes the protection of a list file already there; a link there is replaced
// like any file, and the new list gets a new file's protection.
bool write_list_file(const char* path, const std::string& text) {
  Folder folder;
  char name[kPathLength + 1];
  if (!open_folder_of(path, &folder, name)) return false;
  FileStamp old;
  bool has_model = stamp_in(folder, name, &old) && !old.is_link;
  Replacement list{folder, name, path, Expected{}, has_model ? name : nullptr};
  bool written = put_new_text(list, write_text, &text) == Replaced::kReplaced;
  close_folder(&folder);
  return written;
}

}  // namespace

bool write_module_list(const RunSettings& s, LicenceFile* licence, ListSections* sections) {
  sort_module_keys(licence);
  bool written = false;
  try {
    // A named list takes every input's section, so each writing holds all of them.
    std::string text = s.list_file_named ? sections->text : std::string();
    add_section(s, *licence, &text);
    written = write_list_file(s.list_file, text);
    if (written && s.list_file_named) sections->text = std::move(text);
  } catch (const std::bad_alloc&) {
    written = false;
  }
  if (!written) show_error("Failed to write list file %s\n", s.list_file);
  return written;
}
