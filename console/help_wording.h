// The lines of the help text that speak of the platform: its console and its shell's
// commands. One file per platform holds them; the build chooses it.
#pragma once

extern const char help_mode_line[];         // what the program is, on this platform
extern const char help_example_file[];      // sorting a file quietly
extern const char help_example_list[];      // listing its modules to a file
extern const char help_example_pipe[];      // a file piped in
extern const char help_example_redirect[];  // piped in, sorted into another file
extern const char help_example_typed[];     // typed in, and how typing ends
