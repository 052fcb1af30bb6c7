#include "run/licence_writer.h"

#include <cstring>

namespace {

void write_header(BlockWriter* out, const LicenceFile& licence) {
  for (int i = 0; i < licence.header_count; i++) {
    out->write_line(licence.header_lines[i], strlen(licence.header_lines[i]));
  }
}

// Every TAB of an entry becomes a line end, the TAB that closes its last line included.
void write_entry_lines(BlockWriter* out, const char* entry) {
  const char* end = entry + strlen(entry);
  while (entry < end) {
    const char* tab = static_cast<const char*>(memchr(entry, '\t', end - entry));
    if (!tab) {
      out->write(entry, end - entry);
      return;
    }
    out->write_line(entry, tab - entry);
    entry = tab + 1;
  }
}

}  // namespace

void write_structured(BlockWriter* out, const LicenceFile& licence) {
  write_header(out, licence);
  for (int i = 0; i < licence.entry_count; i++) write_entry_lines(out, licence.entries[i]);
}

void write_single_line(BlockWriter* out, const LicenceFile& licence) {
  write_header(out, licence);
  for (int i = 0; i < licence.entry_count; i++) {
    out->write_line(licence.entries[i], strlen(licence.entries[i]));
  }
}
