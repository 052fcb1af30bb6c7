// The coloured banner row that a normal run prints first.
#pragma once

// Prints the banner text in a 79-column bar of `banner_attr` with a bright white
// foreground, then switches to `normal_fg` | `normal_bg` and leaves one empty row.
void show_banner(int banner_attr, int normal_fg, int normal_bg);
