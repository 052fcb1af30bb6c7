#include "run/list_file.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "files/folder.h"
#include "files/paths.h"
#include "files/replace_file.h"
#include "io/block_writer.h"
#include "licence/module_list.h"
#include "run/messages.h"
#include "run/written_files.h"

namespace {

// A list file's text: the sections of the inputs before this one, then this one's.
struct ListText {
  const std::string& before;
  const ListSection& section;
  const LicenceFile& licence;
};

bool write_text(FILE* file, const void* context) {
  const auto* text = static_cast<const ListText*>(context);
  StreamSink sink(file);
  BlockWriter out(&sink);
  write_module_list_text(&out, text->before, text->section, text->licence);
  return out.flush() && sink.finish();
}

// The list's name leads where it was reached. What is there by now is replaced as it
// is, a link planted there meanwhile too (never followed): a list holds no text that an
// edit could have added.
bool write_list_file(const WrittenFile& list, const char* shown, const Protection& model,
                     const ListText& text) {
  Replacement replaced{&list.folder, list.name, shown, Expected{}, model};
  return put_new_text(replaced, write_text, &text) == Replaced::kReplaced;
}

// The protection of the licence that the list is made from, with write permission for its
// owner: a list holds what the licences hold, and is replaced by the next run. A named list
// is narrowed to what the licences of all its sections allow. In stream mode the list is
// the runner's, a new file.
Protection protection_of(const RunSettings& s, const InputFile& source,
                         const SharedProtection* shared) {
  if (s.processing_stdin) return Protection{};
  return Protection{&source.folder, source.name, &source.stamp, Departure{shared, true}};
}

// A named list's sections so far, this input's among them, narrow its protection.
bool share_protection(const RunSettings& s, const InputFile& source, ListSections* sections) {
  if (s.processing_stdin) return true;
  return add_protection_of(source.folder, source.name, &source.stamp, &sections->shared);
}

}  // namespace

bool list_is_named(const RunSettings& s) {
  return s.list_modules_to_file && (s.list_file_named || s.processing_stdin);
}

ExitStatus reach_named_list(const RunSettings& s, ListSections* sections) {
  if (!list_is_named(s)) return kSuccess;
  return reach_written(WrittenKind::kList, nullptr, s.list_file, s.list_file, &sections->named);
}

void let_go_of_list(ListSections* sections) {
  let_go_of(&sections->named);
}

ExitStatus write_module_list(const RunSettings& s, const InputPaths& files, const WrittenFile& own,
                             const InputFile& source, LicenceFile* licence,
                             ListSections* sections) {
  sort_module_keys(licence);
  bool named = list_is_named(s);
  bool written = false;
  try {
    // A named list takes every input's section, so each writing holds all of them; an
    // input's own list holds its section alone.
    const std::string none;
    const char* input_name = s.processing_stdin ? nullptr : files.input_file;
    ListSection section = list_section(input_name, *licence);
    ListText text{named ? sections->text : none, section, *licence};
    written = !named || share_protection(s, source, sections);
    written = written &&
              write_list_file(named ? sections->named : own, files.list_file,
                              protection_of(s, source, named ? &sections->shared : nullptr), text);
    if (written && named && sections->more_inputs) {
      sections->text += section_text(section, *licence);
    }
  } catch (const std::bad_alloc&) {
    written = false;
  }
  if (!written) show_error("Failed to write list file %s\n", files.list_file);
  return written ? kSuccess : kOutputFailed;
}
