#include "base/bounded_copies.h"

#include <cstring>

char* copystr(char* dst, const char* src, int max) {
  if (dst == nullptr || src == nullptr) return dst;
  int copied = 0;
  for (; copied < max && src[copied] != '\0'; ++copied) dst[copied] = src[copied];
  dst[copied] = '\0';
  return dst;
}

void catstr(char* dst, const char* src, int max) {
  if (dst == nullptr || src == nullptr) return;
  copystr(dst + strlen(dst), src, max);
}
