#include <limits.h>
#include <unistd.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/bounded_copies.h"
#include "files/paths.h"
#include "files/walker-posix.h"

namespace {

// Resolves "." and ".." and repeated separators by the text alone: symbolic links are
// not followed and the path need not exist.
std::string normalise(const std::string& absolute) {
  std::vector<std::string> parts;
  size_t start = 1;
  while (start <= absolute.size()) {
    size_t end = absolute.find('/', start);
    if (end == std::string::npos) end = absolute.size();
    std::string part = absolute.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::string result;
  for (const std::string& part : parts) result += "/" + part;
  if (result.empty() || absolute.back() == '/') result += "/";
  return result;
}

// The path as the one walk of paths reaches it, symbolic links and ".." included, so that
// it names the file the system opens; a part that does not exist, and a link that may not
// be followed or leads nowhere, are taken by their text alone, with what follows them.
// So the path keeps such a link, where opening the input refuses it.
std::string resolve(const std::string& absolute) {
  // Longer than the system takes: no file has that name.
  if (absolute.size() >= PATH_MAX) return normalise(absolute);
  static WalkEnd end;  // large: kept off the stack
  Walked walked = walk_path(absolute.c_str(), &end);
  if (walked != Walked::kFound && walked != Walked::kNothing) {
    return normalise(walked == Walked::kFailed ? absolute : std::string(end.stopped));
  }
  close(end.folder);
  std::string folder = end.where;
  if (end.names_a_folder) return folder.empty() ? "/" : folder;
  return folder + "/" + end.name;
}

}  // namespace

char* full_path(const char* name, char* field) {
  memset(field, 0, kPathBytes);
  if (!name || !*name) return field;
  // The strings' memory running out leaves the field empty, as a path too long does.
  try {
    std::string absolute = name;
    if (name[0] != '/') {
      char cwd[PATH_MAX];
      if (!getcwd(cwd, sizeof cwd)) return field;
      absolute = std::string(cwd) + "/" + name;
    }
    std::string result = resolve(absolute);
    // The platform's limit: the path and its terminator in 260 characters.
    if (result.size() < kPathLength) copystr(field, result.c_str(), kPathLength);
  } catch (const std::bad_alloc&) {
  }
  return field;
}

// The system's own limits are in bytes: so is this one.
int path_length(const char* path) {
  return static_cast<int>(strlen(path));
}

bool is_path_separator(char c) {
  return c == '/';
}

bool same_path(const char* a, const char* b) {
  return strcmp(a, b) == 0;
}

bool slash_may_start_path() {
  return true;
}
