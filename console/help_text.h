// The fixed text of the help screen.
#pragma once

#include <span>

// The help text in display order: line 0 is the title, empty lines are "". No line is
// longer than 79 characters. Its size is the number of lines the pager shows.
extern const std::span<const char* const> help_text;
