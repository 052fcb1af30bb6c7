#include "run/module_list.h"

#include <cstdio>
#include <cstring>

#include "run/filesystem.h"
#include "run/messages.h"
#include "run/paths.h"

namespace {

bool append_text(const char* path, const char* text) {
  return append_to_file(path, text, static_cast<int32_t>(strlen(text)), 0) == 1;
}

}  // namespace

int append_to_file(const char* path, const char* data, int32_t length, int overwrite) {
  if (!path || !*path || !data) return 0;
  // Deleting first, never truncating: a link at `path` is removed, not followed.
  if (overwrite) delete_file(path);
  FILE* file = open_for_append(path);
  if (!file) return 0;
  bool written = length <= 0 || fwrite(data, 1, length, file) == static_cast<size_t>(length);
  if (fclose(file) != 0) written = false;
  return written ? 1 : 0;
}

bool write_module_list(const RunSettings& s, LicenceFile* licence) {
  // Big enough for the heading with the longest input path.
  char line[sizeof "Sorted module list for :\r\n" + kPathLength];
  if (s.processing_stdin || !*s.input_file) {
    snprintf(line, sizeof line, "Sorted module list for input stream:\r\n");
  } else {
    snprintf(line, sizeof line, "Sorted module list for %s:\r\n", s.input_file);
  }
  bool written = append_text(s.list_file, line);

  sort_module_keys(licence);
  for (int i = 0; written && i < licence->module_count; i++) {
    written = append_text(s.list_file, licence->modules[i]) && append_text(s.list_file, "\r\n");
  }
  snprintf(line, sizeof line, "%i module(s)\n", licence->entry_count);
  written = written && append_text(s.list_file, line);
  if (!written) show_error("Failed to write list file %s\n", s.list_file);
  return written;
}
