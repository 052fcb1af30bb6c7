/*
 * Runs a program for the tests in a forked child whose standard streams are files, then gathers
 * its exit code and what it wrote. The parent fills the input file before the fork and reads the
 * output files only after the child has ended, so a single thread can do it all. The same fork and
 * wait serve to plant links and files as another user, which leaves the test process with its own
 * rights. The remaining functions find or make the folders that tests work in.
 */
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "tests/cli/process-posix.h"

const bool kWindows = false;
const char* const kEol = "\n";

namespace {

// Standard input and output go through unnamed temporary files: no pipe can fill up
// and block either side.
int temporary_file(const std::string& bytes) {
  FILE* file = tmpfile();
  fwrite(bytes.data(), 1, bytes.size(), file);
  fflush(file);
  // The duplicate keeps the nameless file alive past fclose; its space is freed when the last
  // descriptor closes.
  int fd = dup(fileno(file));
  fclose(file);
  lseek(fd, 0, SEEK_SET);
  return fd;
}

std::string read_all(int fd) {
  std::string bytes;
  // Parent and child share one file offset, so the child's writes have left it at the end.
  lseek(fd, 0, SEEK_SET);
  char chunk[65536];
  ssize_t got;
  while ((got = read(fd, chunk, sizeof chunk)) > 0) bytes.append(chunk, got);
  return bytes;
}

}  // namespace

pid_t start_program(const std::string& program, const std::string& folder,
                    const std::vector<std::string>& args, int in, int out,
                    const std::function<void()>& in_child, int err) {
  pid_t child = fork();
  if (child == 0) {
    dup2(in, 0);
    dup2(out, 1);
    if (err >= 0) dup2(err, 2);
    // From here a relative `program` is looked up from `folder`. A failed child leaves by _exit,
    // so that it neither flushes the test's copied stdio buffers nor runs its exit handlers.
    if (chdir(folder.c_str()) != 0) _exit(127);
    in_child();
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return child;
}

int exit_code_of(int wait_status) {
  // A program that exits with 7 gives 7; one killed by SIGKILL (9) gives 137.
  return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
}

RunResult run_program_with(const std::string& program, const std::string& folder,
                           const std::vector<std::string>& args, const std::string& input,
                           const std::string& output_path, const std::function<void()>& in_child) {
  int in = temporary_file(input);
  // Without O_CREAT or O_TRUNC, the file at `output_path` has to exist already and is written over
  // from its start.
  int out = output_path.empty() ? temporary_file("") : open(output_path.c_str(), O_WRONLY);
  int err = temporary_file("");
  pid_t child = start_program(program, folder, args, in, out, in_child, err);
  int status = 0;
  waitpid(child, &status, 0);
  RunResult result;
  result.exit_code = exit_code_of(status);
  if (output_path.empty()) result.output = read_all(out);
  result.errors = read_all(err);
  close(in);
  close(out);
  close(err);
  return result;
}

RunResult run_program(const std::string& program, const std::string& folder,
                      const std::vector<std::string>& args, const std::string& input,
                      const std::string& output_path) {
  return run_program_with(program, folder, args, input, output_path, [] {});
}

bool plant_link_as(uid_t uid, const std::string& folder, const std::string& name,
                   const std::string& target) {
  int at = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  pid_t child = fork();
  if (child == 0) {
    // The group goes first: once setuid has given up root, setgid would be refused.
    bool planted =
        setgid(uid) == 0 && setuid(uid) == 0 && symlinkat(target.c_str(), at, name.c_str()) == 0;
    _exit(planted ? 0 : 1);
  }
  close(at);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool plant_file_as(uid_t uid, const std::string& folder, const std::string& name, mode_t mode) {
  int at = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  pid_t child = fork();
  if (child == 0) {
    bool planted = false;
    if (setgid(uid) == 0 && setuid(uid) == 0) {
      int fd = openat(at, name.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode);
      // The umask may have cut bits from openat's mode (0666 under 022 becomes 0644); fchmod puts
      // them back.
      planted = fd >= 0 && fchmod(fd, mode) == 0 && close(fd) == 0;
    }
    _exit(planted ? 0 : 1);
  }
  close(at);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string executable_folder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

std::string make_unique_folder(const std::string& prefix) {
  // mkdtemp overwrites the six X's in `name` itself.
  std::string name = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
  if (!mkdtemp(name.data())) {
    perror("cannot make a scratch folder");
    abort();
  }
  return name;
}

long current_process_id() {
  return getpid();
}
