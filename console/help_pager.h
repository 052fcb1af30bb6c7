// The paged help screen of /? and /H.
#pragma once

#include <span>

// The lines a pager shows, in display order: line 0 is the title, shown as a colour bar.
// Each line fits in 79 columns; the program passes help_text.
using HelpLines = std::span<const char* const>;

// The value of `paged` that pages the text.
inline constexpr int kPaged = 1;

// Shows `text`, paged with More prompts when `paged` is non-zero, and returns after Esc at
// a prompt, or after the text when not paged; the caller ends the run. When standard
// output is no console, the window is under three rows high, or (paged) no keyboard can
// be read, the text is printed once, plainly: no colours, no clearing, no prompts, each
// line ended by the platform's line end.
void page_help(HelpLines text, int title_attr, int normal_fg, int normal_bg, int paged);
