#include "run/input_list.h"

#include <new>

#include "files/wildcards.h"
#include "run/messages.h"

ExitStatus expand_wildcards(RunSettings* s, std::vector<std::string>* files) {
  try {
    for (int i = 0; i < s->args; i++) expand_file_param(s->file_params[i], files);
  } catch (const std::bad_alloc&) {
    show_error("Not enough memory for the names of the input files\n");
    return kInputUnreadable;
  }
  if (files->size() > kMaxFileParams) {
    return too_many_parameters();
  }
  s->args = static_cast<int>(files->size());
  for (int i = 0; i < s->args; i++) s->file_params[i] = (*files)[i].c_str();
  return kGoOn;
}
