#include "run/module_list.h"

#include <cstdio>
#include <cstring>

#include "incw/string_list.h"

namespace {

void append_text(const char* path, const char* text) {
  append_to_file(path, text, static_cast<int32_t>(strlen(text)), 0);
}

}  // namespace

int append_to_file(const char* path, const char* data, int32_t length, int overwrite) {
  if (!path || !*path || !data) return 0;
  FILE* file = fopen(path, overwrite ? "wb" : "ab+");
  if (!file) return 0;
  if (length > 0) fwrite(data, 1, length, file);
  fclose(file);
  return 1;
}

void write_module_list(const RunSettings& s, LicenceFile* licence) {
  // Big enough for the heading with the longest input path.
  char line[sizeof "Sorted module list for :\r\n" + kPathLength];
  if (s.processing_stdin || !*s.input_file) {
    snprintf(line, sizeof line, "Sorted module list for input stream:\r\n");
  } else {
    snprintf(line, sizeof line, "Sorted module list for %s:\r\n", s.input_file);
  }
  append_text(s.list_file, line);

  sort_list(&licence->modules, licence->module_count, 1, 1);
  for (int i = 0; i < licence->module_count; i++) {
    append_text(s.list_file, licence->modules[i]);
    append_text(s.list_file, "\r\n");
  }
  snprintf(line, sizeof line, "%i module(s)\n", licence->entry_count);
  append_text(s.list_file, line);
}
