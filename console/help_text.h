// The fixed text of the help screen.
#pragma once

// Number of lines in the help text.
inline constexpr int kHelpLineCount = 85;

// The help text in display order: line 0 is the title, empty lines are "". No line is
// longer than 79 characters.
extern const char* const help_text[kHelpLineCount];
