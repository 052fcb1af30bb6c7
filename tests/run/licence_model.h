// What a sorting run must make of a licence text, written as plainly as possible, for the
// property test and the fuzz target to hold the program to.
#pragma once

#include <string>
#include <vector>

// The lines of `text`: each ends at a line feed, a carriage return and line feed, a lone
// carriage return, or the end of the text (where it ends only when not empty).
std::vector<std::string> split_lines(const std::string& text);

// The lines of `text` as split_lines gives them, the empty ones left out.
std::vector<std::string> text_lines(const std::string& text);

// `text` without the UTF-8 byte order mark that it may start with.
std::string without_byte_order_mark(const std::string& text);

struct LicenceModel {
  bool byte_order_mark = false;  // the input began with one; every text made begins with it
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> entries;  // each a LICENSE line and the lines after it
};

// The header and the entries of `input`, the entries in input order; a UTF-8 byte order
// mark at its start is no part of its first line.
LicenceModel group_lines(const std::string& input);

// The entries ordered by their lines each followed by a TAB, A-Z folded to a-z and bytes
// compared unsigned; entries that compare equal keep their order.
void sort_entries(LicenceModel* licence);

// Every line followed by CR LF: the rewritten file and the standard output.
std::string structured_text(const LicenceModel& licence);

// The header lines, then each entry as its lines each followed by a TAB; every line ends
// in CR LF.
std::string single_line_text(const LicenceModel& licence);
