// The help screen's text, one entry a line; the platform's own lines come from its
// wording file.
#include "console/help_text.h"

#include "console/help_wording.h"
#include "console/version.h"

namespace {

// Eleven spaces, the name and version, then the notice and its release date.
const char help_title_line[] =
    "           Vornale v" VORNALE_VERSION " Copyright Vornale developers 12-Dec-2026";

}  // namespace

// The position of an entry is its place on the screen, and the trailing numbers count from 0, so a
// line added or removed shifts all the numbers after it. Each entry needs its own comma: without
// one, two neighbouring literals join into a single overlong line. A blank line is "" and not a
// null pointer, so every entry can be read as a string. The platform's lines enter as addresses of
// arrays, fixed before any code runs. The title has 61 characters besides VORNALE_VERSION, which
// leaves the version 18 within the 79 columns.
const char* const help_text[kHelpLineCount] = {
    help_title_line,                                                                    // 0
    "",                                                                                 // 1
    help_mode_line,                                                                     // 2
    " Please read all of this help screen before using on live data",                   // 3
    "",                                                                                 // 4
    " RLM licences may be produced with modules in random order by software",           // 5
    " This makes it difficult to manage or analyse them. This utility sorts them",      // 6
    " into alphabetical order",                                                         // 7
    "",                                                                                 // 8
    " The default is to write out the original file in the original RLM structured",    // 9
    " format, preserving any configuration header lines such as HOST or ISV",           // 10
    "",                                                                                 // 11
    " Vornale will process either from stdin to stdout or a specified file",            // 12
    " Wildcard filespecs are not currently handled",                                    // 13
    "",                                                                                 // 14
    " Syntax:",                                                                         // 15
    "",                                                                                 // 16
    " Vornale [rlm-licence-file|stdin-pipe] [/switches]",                               // 17
    "",                                                                                 // 18
    " Examples",                                                                        // 19
    " --------",                                                                        // 20
    help_example_file,                                                                  // 21
    help_example_list,                                                                  // 22
    help_example_pipe,                                                                  // 23
    help_example_redirect,                                                              // 24
    help_example_typed,                                                                 // 25
    "",                                                                                 // 26
    " Switches",                                                                        // 27
    " --------",                                                                        // 28
    " /T[ext]          Write as single-line text-file output, tab or space-delimited",  // 29
    "                  The file is written out as <infile-name>.txt (see /TAB)",        // 30
    " /TAB             Write as TAB delimited instead of space-delimited",              // 31
    "                  (when using the /T switch)",                                     // 32
    " /LIST            Write a module-list to the console (stdout)",                    // 33
    "                  Valid also when reading from stdin instead of from file",        // 34
    " /FILE[:filename] Use with /LIST to list processed modules to a file",             // 35
    "                  The default filename is <input-file>-list.txt",                  // 36
    "                  Valid also when reading from stdin",                             // 37
    "                  The default filename when processing stdin is module-list.txt",  // 38
    " /NOSORT          Don't sort the output file(s) in module-order",                  // 39
    "                  Has no effect on the file other than tidying and regenerating",  // 40
    " /Q               Quiet mode. No runtime messages",                                // 41
    "",                                                                                 // 42
    " Notes",                                                                           // 43
    " -----",                                                                           // 44
    " The default is to sort the file in its original format",                          // 45
    " The file can, however, be converted to a single-line output format",              // 46
    " Sorting applies in both original (structured output and single-line output)",     // 47
    "",                                                                                 // 48
    " The licence header section will not be sorted. Before running this utility",      // 49
    " you should ensure no config entries appear in the LICENSE entry section",         // 50
    " Configuration items e.g. HOST or ISV should appear BEFORE any LICENSE entry",     // 51
    " in the source file to be processed",                                              // 52
    "",                                                                                 // 53
    " Stream-based processing is likely to be only of use with automated scripts",      // 54
    "",                                                                                 // 55
    " Example File:",                                                                   // 56
    " ---------------------------------------------------------------------",           // 57
    " HOST None 001122334455 5053",                                                     // 58
    " ISV widgets",                                                                     // 59
    " LICENSE widgets ab001 1.0 12-jan-2015 10 share=uh start=14-oct-2014",             // 60
    " issued=14-oct-2014 options=QR _ck=b6e0fc6531 sig=\"MLXIY2C0CHT1MRQJS",            // 61
    " KVTY3BQVCONWPNQYM1X31GCD34NV2XTTL2ULNED0IORCERM24DHKGXJCY8K\"",                   // 62
    " LICENSE widgets ab002 1.0 12-jan-2015 10 share=uh start=14-oct-2014",             // 63
    " ...",                                                                             // 64
    " ---------------------------------------------------------------------",           // 65
    "",                                                                                 // 66
    " Backups",                                                                         // 67
    " -------",                                                                         // 68
    " By default the original structured LIC file is backed up as *.BAK",               // 69
    " When using /T any previous <filename>.txt output is backed up as *.BAK",          // 70
    " There are no backups when running in stdin->stdout stream mode",                  // 71
    "",                                                                                 // 72
    " Errorlevel Returns",                                                              // 73
    " ------------------",                                                              // 74
    " 0           Success",                                                             // 75
    " 1           Command-line syntax-error",                                           // 76
    " 2           Input file not found",                                                // 77
    " 3           Failed to open input file",                                           // 78
    " 4           Failed to open output file",                                          // 79
    " 5           Could not remove backup file",                                        // 80
    " 6           Could not back-up original input file",                               // 81
    "",                                                                                 // 82
    " Website: www.vornale.example",                                                    // 83
    "",                                                                                 // 84
};
