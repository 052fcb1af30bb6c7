// Windows leaves wildcards to the program: `vornale *.lic` in cmd hands over "*.lic", and
// the program lists the folder as dir and copy do, with FindFirstFileW.
#include <windows.h>

#include <algorithm>

#include "files/wildcards.h"

namespace {

// Where the last part of a path starts: after its last '\' or '/', or after a drive
// ("C:*.lic").
size_t last_part(const std::string& path) {
  size_t separator = path.find_last_of("\\/");
  if (separator != std::string::npos) return separator + 1;
  return path.size() >= 2 && path[1] == ':' ? 2 : 0;
}

// The program's arguments and file names are in the ANSI code page.
std::wstring wide(const std::string& text) {
  int length = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
  std::wstring result(length > 0 ? length : 1, L'\0');
  MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, result.data(), length);
  result.resize(result.size() - 1);
  return result;
}

// No best fit: a name that the code page can't hold must not turn into the name of
// another file. It gets '?' where it can't be written, a name that no file has, so that
// the run reports it as not found instead of passing it over.
std::string narrow(const std::wstring& text) {
  int length = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), -1, nullptr, 0,
                                   nullptr, nullptr);
  std::string result(length > 0 ? length : 1, '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.c_str(), -1, result.data(), length,
                      nullptr, nullptr);
  result.resize(result.size() - 1);
  return result;
}

// The names of the files (not folders) that `pattern` matches, in the order found.
std::vector<std::wstring> matching_files(const std::wstring& pattern) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  try {
    do {
      if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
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
    names = matching_files(wide(typed));
  }
  if (names.empty()) {
    files->push_back(typed);
    return;
  }
  std::stable_sort(names.begin(), names.end(), before_ignoring_case);
  std::string folder = typed.substr(0, name_start);
  for (const std::wstring& name : names) files->push_back(folder + narrow(name));
}
