// Vornale: sorts the licence entries of RLM licence files.
//
// Running out of memory, throughout the run: an allocation that fails travels up as a
// value (false, a null pointer, an unchanged count) to the stage that took it, which
// ends the run with its exit code and message; it never ends the process. The licence
// text lies in one buffer (from malloc and realloc, or for a large input a mapping of its
// own), with the string lists of its entries and keys pointing into it; the blocks of the
// reader and the writer come from new (std::nothrow). Code that uses the
// standard library's strings or containers catches std::bad_alloc in the function that
// holds them and turns it into such a value: no bad_alloc leaves a function of the run.
#include "console/console_text.h"
#include "interruption/interruption.h"
#include "run/sorting_run.h"

int main(int argc, char** argv) {
  take_over_interruptions();
  use_utf8_console_output();
  // The lists live until the process ends or the next input replaces them; held here,
  // not on the stack, they stay reachable to the end, so a leak checker sees no leak.
  static LicenceFile licence;
  return sorting_run(argc, argv, &licence);
}
