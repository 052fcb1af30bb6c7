// Vornale: sorts the licence entries of an RLM licence file.
#include "run/output.h"
#include "run/reading.h"
#include "run/settings.h"

int main(int argc, char** argv) {
  RunSettings settings;
  int status = read_settings(argc, argv, &settings);
  if (status != kGoOn) return status;

  LicenceFile licence;
  status = read_licence(settings, &licence);
  if (status != kGoOn) return status;

  return write_output(settings, &licence);
}
