// The two layouts in which licence text is written.
#pragma once

#include "io/block_writer.h"
#include "licence/licence_file.h"

// The multi-line layout: each header line, then each entry's comment lines and each of its
// lines, then the closing comment lines; every line ends in CR LF.
void write_structured(BlockWriter* out, const LicenceFile& licence);

// The single-line layout: each header line, then each entry's comment lines, each a line
// of its own, and the entry as one line, its lines each followed by a TAB; then the
// closing comment lines. Every line ends in CR LF.
void write_single_line(BlockWriter* out, const LicenceFile& licence);
