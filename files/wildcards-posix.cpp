// POSIX shells expand wildcards before the program starts; what is left, a quoted `*.lic`
// say, is a name.
#include "files/wildcards.h"

void expand_file_param(const char* param, std::vector<std::string>* files) {
  files->push_back(param);
}
