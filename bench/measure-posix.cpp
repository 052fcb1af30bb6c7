// measure: runs one command and reports its wall time and peak memory.
//
//   measure [--in FILE] [--out FILE] -- command [arguments...]
//
// Standard input comes from FILE (default /dev/null) and standard output goes to FILE
// (default /dev/null). Prints "<seconds> <peak RSS in KiB> <CPU seconds>" on one line:
// the wall time from fork to exit, the child's peak resident set size as the kernel
// counted it, and the processor time (user and system) that the child used.
// Exits with 1 when the command cannot be run or does not exit with 0.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

double now_seconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec + now.tv_nsec / 1e9;
}

// Makes `fd` refer to `path` opened with `flags`; false, after a message, on failure.
bool redirect(int fd, const char* path, int flags) {
  int opened = open(path, flags, 0644);
  if (opened < 0 || dup2(opened, fd) < 0) {
    perror(path);
    return false;
  }
  close(opened);
  return true;
}

int usage() {
  fputs("usage: measure [--in FILE] [--out FILE] -- command [arguments...]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const char* in = "/dev/null";
  const char* out = "/dev/null";
  int arg = 1;
  for (; arg + 1 < argc && strcmp(argv[arg], "--") != 0; arg += 2) {
    if (strcmp(argv[arg], "--in") == 0)
      in = argv[arg + 1];
    else if (strcmp(argv[arg], "--out") == 0)
      out = argv[arg + 1];
    else
      return usage();
  }
  if (arg + 1 >= argc || strcmp(argv[arg], "--") != 0) return usage();
  char** command = argv + arg + 1;

  double start = now_seconds();
  pid_t child = fork();
  if (child < 0) {
    perror("fork");
    return 1;
  }
  if (child == 0) {
    if (!redirect(STDIN_FILENO, in, O_RDONLY)) _exit(127);
    if (!redirect(STDOUT_FILENO, out, O_WRONLY | O_CREAT | O_TRUNC)) _exit(127);
    execvp(command[0], command);
    perror(command[0]);
    _exit(127);
  }
  int status;
  rusage usage;
  if (wait4(child, &status, 0, &usage) < 0) {
    perror("wait4");
    return 1;
  }
  double seconds = now_seconds() - start;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "measure: %s did not succeed\n", command[0]);
    return 1;
  }
  double cpu = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
               usage.ru_stime.tv_usec / 1e6;
  printf("%.6f %ld %.6f\n", seconds, usage.ru_maxrss, cpu);
  return 0;
}
