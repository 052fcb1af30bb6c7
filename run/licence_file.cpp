#include "run/licence_file.h"

#include "incw/string_list.h"

void forget_licence(LicenceFile* licence) {
  free_list(&licence->header_lines, licence->header_count);
  free_list(&licence->entries, licence->entry_count);
  free_list(&licence->modules, licence->module_count);
  *licence = LicenceFile{};
}
