// Vornale: sorts the licence entries of RLM licence files.
#include "run/licence_file.h"
#include "run/output.h"
#include "run/reading.h"
#include "run/settings.h"

int main(int argc, char** argv) {
  RunSettings settings;
  int status = read_settings(argc, argv, &settings);
  if (status != kGoOn) return status;

  // The lists live until the process ends or the next input replaces them; held here,
  // not on the stack, they stay reachable to the end, so a leak checker sees no leak.
  static LicenceFile licence;
  // Each input is a run of its own; the first that fails ends the whole run.
  for (int input = 0; input < input_count(settings); input++) {
    if (input > 0) forget_licence(&licence);
    status = choose_input(&settings, input);
    if (status == kGoOn) status = read_licence(settings, &licence);
    if (status == kGoOn) status = write_output(settings, &licence);
    if (status != 0) return status;
  }
  return 0;
}
