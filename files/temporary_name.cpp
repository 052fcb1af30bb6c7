/*
 * Matches a name against the temporary-file shape in order: length, prefix, hexadecimal digits,
 * suffix.
 */
#include "files/temporary_name.h"

#include <strings.h>
#include <cctype>
#include <cstring>

bool is_temporary_name(const char* name) {
  constexpr size_t kPrefixLength = sizeof kTemporaryPrefix - 1;
  // Exactly 9 + 6 + 4 = 19 characters, so the fixed offsets below stay inside the name.
  if (strlen(name) != static_cast<size_t>(kTemporaryNameLength)) return false;
  if (strncasecmp(name, kTemporaryPrefix, kPrefixLength) != 0) return false;
  const char* digits = name + kPrefixLength;
  // Uppercase hexadecimal digits pass too.
  for (int i = 0; i < kTemporaryDigits; i++)
    if (!isxdigit(static_cast<unsigned char>(digits[i]))) return false;
  return strcasecmp(digits + kTemporaryDigits, kTemporarySuffix) == 0;
}
