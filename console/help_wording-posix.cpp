// The help text's platform lines for Linux and macOS: the shell, which expands
// wildcards, and Ctrl+D.
#include "console/help_wording.h"

const char help_mode_line[] = " Console mode RLM licence (LIC) text file sorter utility";
const char help_example_file[] = " vornale my-rlm-licence.lic /q";
const char help_example_list[] = " vornale my-rlm-licence.lic /list /file";
const char help_example_pipe[] = " cat my-rlm-licence.lic | vornale /q";
const char help_example_redirect[] = " cat my-rlm-licence.lic | vornale /q > sorted.lic";
const char help_example_typed[] =
    " vornale /q   (paste or type details to the console and end with CTRL+D)";
