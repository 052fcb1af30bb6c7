// The coloured banner row that a normal run prints first, and the version line.
#pragma once

#include <cstdio>

#include "console/version.h"

// What --version prints, without its line end.
inline constexpr char version_line[] = "Vornale " VORNALE_VERSION;

// Prints the banner text in a 79-column bar of `banner_attr` with a bright white
// foreground, then switches to `normal_fg` | `normal_bg` and leaves one empty row.
void show_banner(int banner_attr, int normal_fg, int normal_bg);

// Prints the same row and empty row to `stream` as plain text, without colours.
void print_plain_banner(FILE* stream);
