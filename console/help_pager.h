// The paged help screen of /? and /H.
#pragma once

// Shows the help text, paged with More prompts when `paged` is non-zero, and ends the
// process with exit code 0. Never returns.
[[noreturn]] void show_help(int title_attr, int normal_fg, int normal_bg, int paged);
