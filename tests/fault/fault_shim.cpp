// A fault-injection library for the CLI tests, loaded into the program with LD_PRELOAD.
// It changes nothing unless VORNALE_FAULT_FILE names a file. For that file (matched by
// its full path, whether the program opens it by that path through fopen or by its name
// in an open folder through openat, and then takes a stream of it with fdopen), and for
// every file created exclusively (fopen mode "x", or O_EXCL) in its folder, as its
// replacement is:
//   VORNALE_FAULT_READ_ERROR_AFTER=n  reads fail (EIO) once n bytes have been read;
//   VORNALE_FAULT_STOP_READING_AFTER=n  the process stops itself (SIGSTOP) when n bytes
//                                     have been read;
//   VORNALE_FAULT_STOP_BEFORE_OPENING=n  the process stops itself just before it opens
//                                     the file for reading the n-th time, after looking
//                                     at it;
//   VORNALE_FAULT_DISK_FULL_AFTER=n   writes fail (ENOSPC) once n bytes have been
//                                     written; the write that reaches n writes what fits;
//   VORNALE_FAULT_STOP_AFTER=n        the process stops itself (SIGSTOP) when n bytes
//                                     have been written, so that a test can kill it there;
//   VORNALE_FAULT_NO_LINKS=1          hard links can't be made (EPERM), as on a file system
//                                     without them;
//   VORNALE_FAULT_MEMORY_AFTER=n      from the opening of the file for reading on, every
//                                     allocation fails once n more bytes were allocated
//                                     (not where a sanitizer's allocator comes first); the
//                                     program's own anonymous mappings (mmap, and mremap as
//                                     it grows one) count as allocations.
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr long long kNoLimit = -1;

long long limit_from(const char* name) {
  const char* value = getenv(name);
  return value && *value ? atoll(value) : kNoLimit;
}

size_t folder_length(const char* path) {
  const char* slash = strrchr(path, '/');
  return slash ? slash - path + 1 : 0;
}

bool is_fault_file(const char* path, bool exclusive) {
  const char* fault_file = getenv("VORNALE_FAULT_FILE");
  if (!fault_file || !path) return false;
  if (strcmp(fault_file, path) == 0) return true;
  size_t folder = folder_length(fault_file);
  return exclusive && folder == folder_length(path) && strncmp(fault_file, path, folder) == 0;
}

// The full path of `name` in the folder open as `folder`; false when it can't be known.
bool full_path_at(int folder, const char* name, char* path, size_t size) {
  if (name[0] == '/' || folder == AT_FDCWD) {
    if (name[0] != '/' && !getcwd(path, size)) return false;
    if (name[0] == '/') path[0] = '\0';
  } else {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", folder);
    ssize_t length = readlink(link, path, size - 1);
    if (length <= 0) return false;
    path[length] = '\0';
  }
  size_t length = strlen(path);
  if (name[0] != '/')
    snprintf(path + length, size - length, "/%s", name);
  else
    snprintf(path, size, "%s", name);
  return true;
}

// The real file behind a stream handed to the program, with what went through it.
struct Faulty {
  FILE* file;
  long long read = 0;
  long long written = 0;
  long long read_error_after;
  long long disk_full_after;
  long long stop_after;
  long long stop_reading_after;
  FILE* stream = nullptr;  // what the program holds
};

long long room_before(long long done, long long limit, size_t wanted) {
  if (limit == kNoLimit || done + static_cast<long long>(wanted) <= limit) return wanted;
  return done < limit ? limit - done : 0;
}

ssize_t faulty_read(void* cookie, char* buffer, size_t size) {
  auto* f = static_cast<Faulty*>(cookie);
  size_t allowed = room_before(f->read, f->read_error_after, size);
  if (allowed == 0 && size > 0) {
    errno = EIO;
    return -1;
  }
  // Up to the stop, and past it once stopped there.
  size_t before_stop = room_before(f->read, f->stop_reading_after, allowed);
  if (before_stop > 0) allowed = before_stop;
  ssize_t got = read(fileno(f->file), buffer, allowed);
  if (got > 0) f->read += got;
  if (got > 0 && f->read == f->stop_reading_after) raise(SIGSTOP);
  return got;
}

// Writes all of `size` bytes or reports how many reached the file.
ssize_t write_fully(int fd, const char* buffer, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t wrote = write(fd, buffer + done, size - done);
    if (wrote <= 0) break;
    done += wrote;
  }
  return done;
}

// A short count marks the stream as failed, as a full disk does.
ssize_t faulty_write(void* cookie, const char* buffer, size_t size) {
  auto* f = static_cast<Faulty*>(cookie);
  size_t allowed = room_before(f->written, f->disk_full_after, size);
  size_t before_stop = room_before(f->written, f->stop_after, allowed);
  ssize_t wrote = write_fully(fileno(f->file), buffer, before_stop);
  f->written += wrote;
  if (wrote > 0 && f->written == f->stop_after) raise(SIGSTOP);
  if (static_cast<size_t>(wrote) == before_stop && before_stop < allowed) {
    ssize_t rest = write_fully(fileno(f->file), buffer + wrote, allowed - wrote);
    f->written += rest;
    wrote += rest;
  }
  if (static_cast<size_t>(wrote) < size) errno = ENOSPC;
  return wrote;
}

// The input and its replacement; taken from here, not the heap, whose allocations may
// be failing by the time the replacement is made.
Faulty streams[2];
bool stream_used[2];

Faulty* new_faulty() {
  for (int i = 0; i < 2; i++) {
    if (!stream_used[i]) {
      stream_used[i] = true;
      return &streams[i];
    }
  }
  return nullptr;
}

int faulty_close(void* cookie) {
  auto* f = static_cast<Faulty*>(cookie);
  int result = fclose(f->file);
  stream_used[f - streams] = false;
  return result;
}

FILE* faulty_stream(FILE* file, const char* mode) {
  Faulty* f = new_faulty();
  if (!f) return file;
  *f = Faulty{file,
              0,
              0,
              limit_from("VORNALE_FAULT_READ_ERROR_AFTER"),
              limit_from("VORNALE_FAULT_DISK_FULL_AFTER"),
              limit_from("VORNALE_FAULT_STOP_AFTER"),
              limit_from("VORNALE_FAULT_STOP_READING_AFTER")};
  cookie_io_functions_t functions = {faulty_read, faulty_write, nullptr, faulty_close};
  // fopencookie knows the modes' letters r, w, a and +, not x or e.
  char plain_mode[8] = {};
  for (size_t i = 0, n = 0; mode[i] && n + 1 < sizeof plain_mode; i++) {
    if (strchr("rwa+", mode[i])) plain_mode[n++] = mode[i];
  }
  FILE* stream = fopencookie(f, plain_mode, functions);
  f->stream = stream;
  if (!stream) faulty_close(f);
  return stream;
}

// Memory ---------------------------------------------------------------------------------

long long memory_left = kNoLimit;  // bytes that may still be allocated; kNoLimit: any

bool may_allocate(size_t size) {
  if (memory_left == kNoLimit) return true;
  if (static_cast<long long>(size) > memory_left) {
    memory_left = 0;  // once memory has run out, it stays out
    return false;
  }
  memory_left -= size;
  return true;
}

// dlsym may allocate while the real allocator is being looked up; those few blocks come
// from here and are never freed.
alignas(16) char early_blocks[4096];
size_t early_used = 0;

void* early_block(size_t size) {
  size = (size + 15) & ~size_t{15};
  if (early_used + size > sizeof early_blocks) return nullptr;
  void* block = early_blocks + early_used;
  early_used += size;
  return block;
}

bool is_early(void* block) {
  return block >= early_blocks && block < early_blocks + sizeof early_blocks;
}

template <typename Function>
Function real(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using Malloc = void* (*)(size_t);
using Calloc = void* (*)(size_t, size_t);
using Realloc = void* (*)(void*, size_t);
using PosixMemalign = int (*)(void**, size_t, size_t);
using Free = void (*)(void*);
using Fopen = FILE* (*)(const char*, const char*);
using Fileno = int (*)(FILE*);
using Openat = int (*)(int, const char*, int, ...);
using Fdopen = FILE* (*)(int, const char*);
using Mmap = void* (*)(void*, size_t, int, int, int, off_t);
using Mremap = void* (*)(void*, size_t, size_t, int, ...);

// Descriptors that openat gave for the fault file or its replacement, until fdopen takes
// a stream of them.
constexpr int kMostMarks = 8;
int marked[kMostMarks] = {-1, -1, -1, -1, -1, -1, -1, -1};

void mark(int fd, bool on) {
  for (int& slot : marked) {
    if (slot == fd) slot = -1;
  }
  for (int& slot : marked) {
    if (on && slot < 0) {
      slot = fd;
      return;
    }
  }
}

bool take_mark(int fd) {
  for (int& slot : marked) {
    if (slot == fd) {
      slot = -1;
      return true;
    }
  }
  return false;
}

// Arms the memory fault once the file is open for reading.
void arm_memory(const char* mode) {
  if (mode[0] == 'r') memory_left = limit_from("VORNALE_FAULT_MEMORY_AFTER");
}

bool looking_up = false;

}  // namespace

extern "C" {

void* malloc(size_t size) {
  static Malloc real_malloc = nullptr;
  if (!real_malloc) {
    if (looking_up) return early_block(size);
    looking_up = true;
    real_malloc = real<Malloc>("malloc");
    looking_up = false;
  }
  if (!may_allocate(size)) {
    errno = ENOMEM;
    return nullptr;
  }
  return real_malloc(size);
}

void* calloc(size_t count, size_t size) {
  static Calloc real_calloc = nullptr;
  if (!real_calloc) {
    if (looking_up) return early_block(count * size);  // early_blocks starts zeroed
    looking_up = true;
    real_calloc = real<Calloc>("calloc");
    looking_up = false;
  }
  if (size && count > static_cast<size_t>(-1) / size) return real_calloc(count, size);
  if (!may_allocate(count * size)) {
    errno = ENOMEM;
    return nullptr;
  }
  return real_calloc(count, size);
}

void* realloc(void* block, size_t size) {
  static Realloc real_realloc = real<Realloc>("realloc");
  if (is_early(block)) {
    void* moved = malloc(size);
    size_t available = early_blocks + sizeof early_blocks - static_cast<char*>(block);
    if (moved) memcpy(moved, block, size < available ? size : available);
    return moved;
  }
  if (!may_allocate(size)) {
    errno = ENOMEM;
    return nullptr;
  }
  return real_realloc(block, size);
}

int posix_memalign(void** block, size_t alignment, size_t size) {
  static PosixMemalign real_posix_memalign = real<PosixMemalign>("posix_memalign");
  if (!may_allocate(size)) return ENOMEM;
  return real_posix_memalign(block, alignment, size);
}

void* mmap(void* address, size_t length, int protection, int flags, int fd, off_t offset) {
  static Mmap real_mmap = real<Mmap>("mmap");
  if ((flags & MAP_ANONYMOUS) && !may_allocate(length)) {
    errno = ENOMEM;
    return MAP_FAILED;
  }
  return real_mmap(address, length, protection, flags, fd, offset);
}

void* mremap(void* old_address, size_t old_size, size_t new_size, int flags, ...) {
  static Mremap real_mremap = real<Mremap>("mremap");
  if (new_size > old_size && !may_allocate(new_size - old_size)) {
    errno = ENOMEM;
    return MAP_FAILED;
  }
  // The new address comes only with MREMAP_FIXED, which the program does not ask for.
  return real_mremap(old_address, old_size, new_size, flags, nullptr);
}

void free(void* block) {
  static Free real_free = real<Free>("free");
  if (!is_early(block)) real_free(block);
}

FILE* fopen(const char* path, const char* mode) {
  static Fopen real_fopen = real<Fopen>("fopen");
  FILE* file = real_fopen(path, mode);
  if (!file || !is_fault_file(path, strchr(mode, 'x') != nullptr)) return file;
  FILE* stream = faulty_stream(file, mode);
  // Armed only now, so that the stream itself could still be made.
  if (stream) arm_memory(mode);
  return stream;
}

int openat(int folder, const char* name, int flags, ...) {
  static Openat real_openat = real<Openat>("openat");
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list args;
    va_start(args, flags);
    mode = va_arg(args, mode_t);
    va_end(args);
  }
  char path[4096];
  bool known = getenv("VORNALE_FAULT_FILE") && full_path_at(folder, name, path, sizeof path);
  bool fault = known && is_fault_file(path, (flags & O_EXCL) != 0);
  bool reading = (flags & O_ACCMODE) == O_RDONLY && !(flags & (O_DIRECTORY | O_PATH));
  static long long openings = 0;
  if (fault && reading && ++openings == limit_from("VORNALE_FAULT_STOP_BEFORE_OPENING")) {
    raise(SIGSTOP);
  }
  int fd = real_openat(folder, name, flags, mode);
  if (fd >= 0) mark(fd, fault);
  return fd;
}

int linkat(int from_folder, const char* from, int to_folder, const char* to, int flags) {
  using Linkat = int (*)(int, const char*, int, const char*, int);
  static Linkat real_linkat = real<Linkat>("linkat");
  if (getenv("VORNALE_FAULT_FILE") && limit_from("VORNALE_FAULT_NO_LINKS") == 1) {
    errno = EPERM;
    return -1;
  }
  return real_linkat(from_folder, from, to_folder, to, flags);
}

// The same call under its large-file name.
int openat64(int folder, const char* name, int flags, ...) __attribute__((alias("openat")));

FILE* fdopen(int fd, const char* mode) {
  static Fdopen real_fdopen = real<Fdopen>("fdopen");
  bool fault = take_mark(fd);
  FILE* file = real_fdopen(fd, mode);
  if (!file || !fault) return file;
  FILE* stream = faulty_stream(file, mode);
  if (stream) arm_memory(mode);
  return stream;
}

FILE* fopen64(const char* path, const char* mode) {
  return fopen(path, mode);
}

// A stream of the library has no descriptor of its own; the file behind it has, for
// what the program does to it directly (fsync, fchmod).
int fileno(FILE* stream) {
  static Fileno real_fileno = real<Fileno>("fileno");
  for (int i = 0; i < 2; i++) {
    if (stream_used[i] && streams[i].stream == stream) return real_fileno(streams[i].file);
  }
  return real_fileno(stream);
}

}  // extern "C"
