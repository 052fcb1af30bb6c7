// The two layouts in which licence text is written.
#pragma once

#include "run/block_writer.h"
#include "run/licence_file.h"

// The multi-line layout: each header line, then each line of each entry; every line
// ends in CR LF.
void write_structured(BlockWriter* out, const LicenceFile& licence);

// The single-line layout: each header line, then each entry as one line, its lines each
// followed by a TAB; every line ends in CR LF.
void write_single_line(BlockWriter* out, const LicenceFile& licence);
