#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "files/links-posix.h"
#include "files/paths.h"
#include "incw/owned_strings.h"

namespace {

// As the system's own limit, past which a path is taken to loop.
constexpr int kMostLinks = 40;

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

// Reads the link at `path`, when it is one that may be followed, into `text`.
bool followed_link(const std::string& path, const struct stat& link, std::string* text) {
  struct stat led_to;
  if (stat(path.c_str(), &led_to) != 0 || !may_follow_link(link.st_uid, led_to.st_uid)) {
    return false;
  }
  char target[PATH_MAX];
  ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
  if (length <= 0) return false;
  *text = std::string(target, length);
  return true;
}

// The path as the system resolves it, symbolic links and ".." included, so that it names
// the file the system opens; a part that does not exist, and whatever follows a link that
// is not to be followed, are taken by their text alone. So the path keeps such a link,
// where opening the input refuses it.
std::string resolve(const std::string& absolute) {
  std::string resolved;  // a path without links; empty for the root
  std::string rest = absolute;
  for (int links = 0; links <= kMostLinks;) {
    size_t start = rest.find_first_not_of('/');
    if (start == std::string::npos) break;
    size_t end = std::min(rest.find('/', start), rest.size());
    std::string part = rest.substr(start, end - start);
    rest.erase(0, end);
    if (part == "." || part == "..") {
      if (part == "..") resolved.erase(std::min(resolved.rfind('/'), resolved.size()));
      continue;
    }
    std::string next = resolved + "/" + part;
    struct stat status;
    std::string text;
    if (lstat(next.c_str(), &status) != 0) return normalise(next + rest);
    if (!S_ISLNK(status.st_mode)) {
      resolved = next;
    } else if (followed_link(next, status, &text)) {
      links++;
      if (text[0] == '/') resolved.clear();
      rest = text + rest;
    } else {
      return normalise(next + rest);
    }
  }
  if (!rest.empty() && rest.find_first_not_of('/') != std::string::npos) return normalise(absolute);
  // A name that ends in a separator names a folder: for anything else it leads nowhere.
  struct stat status;
  bool folder =
      stat(resolved.empty() ? "/" : resolved.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
  if (resolved.empty() || (absolute.back() == '/' && !folder)) resolved += "/";
  return resolved;
}

}  // namespace

char* full_path(const char* name, char* field) {
  memset(field, 0, kPathLength);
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

bool is_path_separator(char c) {
  return c == '/';
}

bool same_path(const char* a, const char* b) {
  return strcmp(a, b) == 0;
}

bool slash_may_start_path() {
  return true;
}
