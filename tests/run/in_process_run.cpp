#include "tests/run/in_process_run.h"

#include "licence/licence_file.h"
#include "run/sorting_run.h"

int run_in_process(std::vector<std::string> args) {
  args.insert(args.begin(), "vornale");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  LicenceFile licence;
  int status = sorting_run(static_cast<int>(argv.size()), argv.data(), &licence);
  forget_licence(&licence);
  return status;
}
