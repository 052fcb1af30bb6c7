// Vornale: sorts the licence entries of an RLM licence file.
#include "run/output.h"
#include "run/reading.h"
#include "run/settings.h"

int main(int argc, char** argv) {
  RunSettings settings;
  int status = read_settings(argc, argv, &settings);
  if (status != kGoOn) return status;

  // The lists live until the process ends and are never freed; held here, not on the
  // stack, they stay reachable to the end, so a leak checker sees no leak.
  static LicenceFile licence;
  status = read_licence(settings, &licence);
  if (status != kGoOn) return status;

  return write_output(settings, &licence);
}
