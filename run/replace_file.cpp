#include "run/replace_file.h"

#include <chrono>
#include <cstdint>
#include <cstring>

#include "run/filesystem.h"
#include "run/messages.h"
#include "run/paths.h"

namespace {

// A hidden name whose extension is no input's, backup's, text's or list's: a file
// left by a killed run is never taken for one of them by a later run.
const char kPrefix[] = ".vornale-";
const char kSuffix[] = ".tmp";
constexpr int kHexDigits = 6;
constexpr int kAttempts = 100;

size_t folder_length(const char* path) {
  size_t length = strlen(path);
  while (length > 0 && !is_path_separator(path[length - 1])) length--;
  return length;
}

// A fresh name beside `target` for each attempt; the exclusive creation, not the
// name, is what keeps two runs apart. `name` holds kPathLength + 1 characters; false
// when the name would not fit.
bool temporary_name(const char* target, uint32_t seed, int attempt, char* name) {
  static const char kHex[] = "0123456789abcdef";
  uint32_t value = (seed + static_cast<uint32_t>(attempt) * 0x9e3779b9u) * 2654435761u;
  char hex[kHexDigits + 1] = {};
  for (int i = 0; i < kHexDigits; i++) hex[i] = kHex[(value >> (4 * i)) & 15];
  int folder = static_cast<int>(folder_length(target));
  int length = snprintf(name, kPathLength + 1, "%.*s%s%s%s", folder, target, kPrefix, hex, kSuffix);
  return length >= 0 && length <= kPathLength;
}

uint32_t name_seed() {
  auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  int on_stack;
  return static_cast<uint32_t>(ticks) ^
         static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&on_stack));
}

FILE* create_temporary(const char* target, char* name) {
  uint32_t seed = name_seed();
  for (int attempt = 0; attempt < kAttempts; attempt++) {
    if (!temporary_name(target, seed, attempt, name)) return nullptr;
    bool name_taken = false;
    FILE* file = create_new_file(name, target, &name_taken);
    if (file || !name_taken) return file;
  }
  return nullptr;
}

}  // namespace

ExitStatus replace_file(const char* target, WriteText write, const void* context) {
  char temporary[kPathLength + 1];
  FILE* file = create_temporary(target, temporary);
  if (!file) {
    show_error("Failed to open output file %s\n", target);
    return kOutputFailed;
  }
  delete_when_interrupted(temporary);
  bool written = write(file, context);
  written = close_on_disk(file) && written;
  written = written && replace_with(temporary, target);
  if (!written) delete_file(temporary);
  delete_when_interrupted(nullptr);
  if (!written) {
    show_error("Failed to write output file %s\n", target);
    return kOutputFailed;
  }
  return kGoOn;
}
