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

struct ModelEntry {
  std::vector<std::string> comments;  // the comment lines just above its LICENSE line
  std::vector<std::string> lines;     // its LICENSE line and the lines after it
};

struct LicenceModel {
  bool byte_order_mark = false;  // the input began with one; every text made begins with it
  std::vector<std::string> header;
  std::vector<ModelEntry> entries;
  std::vector<std::string> closing;  // the comment lines after the last entry
};

// Whether `line` is a comment: its first character other than blanks and TABs is '#'.
bool is_comment(const std::string& line);

// The header and the entries of `input`, the entries in input order; a UTF-8 byte order
// mark at its start is no part of its first line. A run of comment lines goes with the
// LICENSE line right below it; the run above the first one only when another entry has a
// run of its own (else it stays in the header); a run after the last entry closes the
// file, and a run followed by any other line stays where it is.
LicenceModel group_lines(const std::string& input);

// The entries ordered by their lines each followed by a TAB, A-Z folded to a-z and bytes
// compared unsigned, their comments taking no part; entries that compare equal keep their
// order.
void sort_entries(LicenceModel* licence);

// Every line followed by CR LF: the rewritten file and the standard output.
std::string structured_text(const LicenceModel& licence);

// The header lines, then each entry's comment lines and the entry as its lines each
// followed by a TAB, then the closing comment; every line ends in CR LF.
std::string single_line_text(const LicenceModel& licence);
