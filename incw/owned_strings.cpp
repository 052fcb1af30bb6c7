// Owned strings: bounded copies, and heap strings held by a caller's variable.
#include "incw/owned_strings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "incw/heap_size.h"

namespace {

// First owned string in an empty target: an exact copy, or with a limit a buffer of
// `limit` + 3 bytes holding at most `limit` characters of `src`.
char* start_owned(char** target, const char* src, int limit) {
  if (limit <= 0) return newstr(target, src);
  if (makestr(target, static_cast<unsigned>(limit) + 1, 0) == nullptr) return nullptr;
  return copystr(*target, src, limit);
}

// Grows the target's block to hold its string, at most `limit` characters of `src`,
// the terminator and one spare byte.
char* append_owned(char** target, const char* src, int limit) {
  // A block the heap can't size did not come from it; leave it alone.
  if (heap_block_size(*target) <= 0) return nullptr;
  size_t old_length = strlen(*target);
  size_t added = strlen(src);
  if (limit > 0 && static_cast<size_t>(limit) < added) added = static_cast<size_t>(limit);
  char* grown = static_cast<char*>(realloc(*target, old_length + added + 2));
  if (grown == nullptr) return nullptr;
  memcpy(grown + old_length, src, added);
  grown[old_length + added] = '\0';
  *target = grown;
  return grown;
}

}  // namespace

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

char* newstr(char** target, const char* src) {
  if (target == nullptr) return nullptr;
  if (*target != nullptr) {
    fputs("FATAL: non-NULL ptr in newstr()\n", stdout);
    fatal_exit(nullptr, 0);
  }
  if (src == nullptr) return nullptr;
  size_t size = strlen(src) + 1;
  *target = static_cast<char*>(malloc(size));
  if (*target == nullptr) return nullptr;
  memcpy(*target, src, size);
  return *target;
}

char* makestr(char** target, unsigned len, int fill) {
  if (target == nullptr) return nullptr;
  if (*target != nullptr) fatal_exit("Non NULL call to makestr", 0);
  size_t room = len == 0 ? 1 : len;
  char* buffer = static_cast<char*>(malloc(room + 2));
  *target = buffer;
  if (buffer == nullptr) return nullptr;
  // The fill byte stays behind the leading NUL; the last byte is left unset.
  memset(buffer, fill & 0xFF, room + 1);
  buffer[room] = '\0';
  buffer[0] = '\0';
  return buffer;
}

char* addstr(char** target, const char* src, int limit) {
  if (target == nullptr || src == nullptr) return nullptr;
  if (src[0] == '\0') return *target;
  if (*target == nullptr) return start_owned(target, src, limit);
  return append_owned(target, src, limit);
}

int freestr(char** target) {
  if (target != nullptr && *target != nullptr) {
    free(*target);
    *target = nullptr;
  }
  return 0;
}

void fatal_exit(const char* message, int code) {
  if (message != nullptr && message[0] != '\0') fputs(message, stdout);
  exit(code);
}
