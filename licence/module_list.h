// The module list's text: for each input a section of its heading, its module keys in
// order and a count line. The keys come from the licence (take_module_keys).
#pragma once

#include <string>

#include "io/block_writer.h"
#include "licence/licence_file.h"

// The section of one input, apart from its keys, which are written from where they lie.
struct ListSection {
  std::string heading;  // "Sorted module list for <input>:" and CR LF
  std::string end;      // the count line
};

// The section of the input named `input_name`; empty or null for the input stream.
ListSection list_section(const char* input_name, const LicenceFile& licence);

// Writes the sections of the inputs before this one (`before`, as section_text gave
// them), then this input's section with its sorted keys.
void write_module_list_text(BlockWriter* out, const std::string& before, const ListSection& section,
                            const LicenceFile& licence);

// This input's section as text, for the sections of the inputs after it.
std::string section_text(const ListSection& section, const LicenceFile& licence);
