// A whole run of the program inside the test's process, for the property test and the
// run fuzz target: the same stages in the same order as the built program runs them.
#pragma once

#include <string>
#include <vector>

// Runs the program with `args` after its name and returns the exit code; the licence
// text it held is freed again. Messages and output go to the process's own streams.
int run_in_process(std::vector<std::string> args);
