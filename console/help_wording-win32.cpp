// The help text's platform lines for Windows: the command prompt, which leaves
// wildcards to the program (this one takes its arguments as typed), and Ctrl+Z.
#include "console/help_wording.h"

const char help_mode_line[] = " Windows console mode RLM licence (LIC) text file sorter utility";
const char help_example_file[] = " Vornale.exe my-rlm-licence.lic /q";
const char help_example_list[] = " Vornale.exe my-rlm-licence.lic /list /file";
const char help_example_pipe[] = " type my-rlm-licence.lic | Vornale.exe /q";
const char help_example_redirect[] = " type my-rlm-licence.lic | Vornale.exe /q > sorted.lic";
const char help_example_typed[] =
    " Vornale.exe /q   (paste or type details to the console and end with CTRL+Z)";
