// Windows leaves wildcards to the program: `vornale *.lic` in cmd hands over "*.lic", and
// the program lists the folder as dir and copy do, with FindFirstFileW.
#include <windows.h>

#include <algorithm>

#include "files/temporary_name.h"
#include "files/wide_names-win32.h"
#include "files/wildcards.h"

namespace {

// Where the last part of a path starts: after its last '\' or '/', or after a drive
// ("C:*.lic").
size_t last_part(const std::string& path) {
  size_t separator = path.find_last_of("\\/");
  if (separator != std::string::npos) return separator + 1;
  return path.size() >= 2 && path[1] == ':' ? 2 : 0;
}

// A file that a pattern may name: no folder, and no temporary file that a run left.
bool may_be_named(const WIN32_FIND_DATAW& found) {
  if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return false;
  return !is_temporary_name(narrow_name(found.cFileName).c_str());
}

// The names of the files that `pattern` matches, in the order found.
std::vector<std::wstring> matching_files(const std::wstring& pattern) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  try {
    do {
      if (may_be_named(found)) names.push_back(found.cFileName);
    } while (FindNextFileW(search, &found));
  } catch (...) {
    FindClose(search);
    throw;
  }
  FindClose(search);
  return names;
}

bool before_ignoring_case(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_LESS_THAN;
}

}  // namespace

void expand_file_param(const char* param, std::vector<std::string>* files) {
  std::string typed = param;
  size_t name_start = last_part(typed);
  std::vector<std::wstring> names;
  if (typed.find_first_of("*?", name_start) != std::string::npos) {
    names = matching_files(wide_name(typed.c_str()));
  }
  if (names.empty()) {
    files->push_back(typed);
    return;
  }
  std::stable_sort(names.begin(), names.end(), before_ignoring_case);
  std::string folder = typed.substr(0, name_start);
  for (const std::wstring& name : names) files->push_back(folder + narrow_name(name));
}
