// Letter case by the fixed ASCII rule, whatever the locale: only A-Z fold, to a-z.
#pragma once

#include <cstddef>

constexpr unsigned fold_letter(unsigned char byte) {
  return byte >= 'A' && byte <= 'Z' ? byte + ('a' - 'A') : byte;
}

// True when `a` and `b` match in their first `count` bytes, letter case ignored; strings
// that end together before `count` match.
inline bool equal_nocase(const char* a, const char* b, size_t count) {
  for (size_t i = 0; i < count; i++) {
    if (fold_letter(a[i]) != fold_letter(b[i])) return false;
    if (!a[i]) return true;
  }
  return true;
}
