#include "licence/module_list.h"

#include <cstring>

namespace {

void write_keys(BlockWriter* out, const LicenceFile& licence) {
  // Sorted, the keys are visited out of the order they lie in: each is asked for a few keys
  // ahead of its use, so that their memory comes in several reads at once.
  constexpr int kAhead = 16;
  for (int i = 0; i < licence.module_count; i++) {
    if (i + kAhead < licence.module_count) __builtin_prefetch(licence.modules[i + kAhead]);
    out->write_line(licence.modules[i], strlen(licence.modules[i]));
  }
}

}  // namespace

ListSection list_section(const char* input_name, const LicenceFile& licence) {
  ListSection section;
  if (input_name == nullptr || !*input_name) {
    section.heading = "Sorted module list for input stream:\r\n";
  } else {
    section.heading = std::string("Sorted module list for ") + input_name + ":\r\n";
  }
  section.end = std::to_string(licence.entry_count) + " module(s)\n";
  return section;
}

void write_module_list_text(BlockWriter* out, const std::string& before, const ListSection& section,
                            const LicenceFile& licence) {
  out->write(before.data(), before.size());
  out->write(section.heading.data(), section.heading.size());
  write_keys(out, licence);
  out->write(section.end.data(), section.end.size());
}

std::string section_text(const ListSection& section, const LicenceFile& licence) {
  std::string text = section.heading;
  text.reserve(text.size() + licence.module_bytes + 2 * static_cast<size_t>(licence.module_count) +
               section.end.size());
  for (int i = 0; i < licence.module_count; i++) {
    text += licence.modules[i];
    text += "\r\n";
  }
  return text + section.end;
}
