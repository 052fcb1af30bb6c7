// The paged help screen of /? and /H.
#pragma once

// Shows the help text, paged with More prompts when `paged` is non-zero, and ends the
// process with exit code 0. Never returns.
[[noreturn]] void show_help(int title_attr, int normal_fg, int normal_bg, int paged);

// Shows the help text as show_help does and returns where show_help ends the process:
// after Esc at a prompt, or after the text when not paged. When standard output is no
// console, the window is under three rows high, or (paged) no keyboard can be read, the
// text is printed once, plainly: no colours, no clearing, no prompts.
void page_help(int title_attr, int normal_fg, int normal_bg, int paged);
