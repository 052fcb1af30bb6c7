#include "run/sorting_run.h"

#include "run/output.h"
#include "run/reading.h"
#include "run/settings.h"

ExitStatus sorting_run(int argc, char** argv, LicenceFile* licence) {
  RunSettings settings;
  ExitStatus status = read_settings(argc, argv, &settings);
  if (status != kGoOn) return status;
  for (int input = 0; input < input_count(settings); input++) {
    if (input > 0) forget_licence(licence);
    status = choose_input(&settings, input);
    if (status == kGoOn) status = read_licence(settings, licence);
    if (status == kGoOn) status = write_output(settings, licence);
    if (status != kSuccess) return status;
  }
  return kSuccess;
}
