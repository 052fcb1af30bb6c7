#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/cli/cli_harness.h"

const bool kWindows = true;
const char* const kEol = "\r\n";

namespace {

// One argument as the C runtime's command-line parser will split it back out: quoted
// when it is empty or holds blanks or quotes; backslashes doubled only where they come
// before a quote, the closing one included.
std::string quoted(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) return arg;
  std::string result = "\"";
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      backslashes++;
      continue;
    }
    size_t copies = c == '"' ? 2 * backslashes + 1 : backslashes;
    result.append(copies, '\\');
    result += c;
    backslashes = 0;
  }
  result.append(2 * backslashes, '\\');
  return result + "\"";
}

// The program's own name is taken up to the next quote, without escapes.
std::string command_line(const std::string& program, const std::vector<std::string>& args) {
  std::string line = "\"" + program + "\"";
  for (const std::string& arg : args) {
    line += ' ';
    line += quoted(arg);
  }
  return line;
}

// An unnamed scratch file for standard input or output, which the child inherits: no
// pipe can fill up and block either side. It goes away with its last handle.
HANDLE temporary_file(const std::string& bytes) {
  char folder[MAX_PATH + 1];
  char name[MAX_PATH + 1];
  if (!GetTempPathA(sizeof folder, folder) || !GetTempFileNameA(folder, "vt", 0, name)) {
    return INVALID_HANDLE_VALUE;
  }
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  HANDLE file = CreateFileA(
      name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      &inherited, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  DWORD written = 0;
  if (!bytes.empty()) WriteFile(file, bytes.data(), bytes.size(), &written, nullptr);
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  return file;
}

HANDLE existing_file_for_writing(const std::string& path) {
  SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
  return CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                     OPEN_EXISTING, 0, nullptr);
}

std::string read_all(HANDLE file) {
  std::string bytes;
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  char chunk[65536];
  DWORD got = 0;
  while (ReadFile(file, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes.append(chunk, got);
  return bytes;
}

// Starts the program and waits for its exit code; -1 when it could not be started.
int run_to_exit(const std::string& program, const std::string& folder,
                const std::vector<std::string>& args, HANDLE in, HANDLE out, HANDLE err) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION process = {};
  std::string line = command_line(program, args);
  // Wine, when the machine is busy, now and then fails to start a process at all; the
  // program never ran then, so a second try tests the same thing.
  bool started = false;
  for (int attempt = 0; attempt < 3 && !started; attempt++) {
    if (attempt > 0) Sleep(500);
    started = CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                             folder.c_str(), &startup, &process);
    if (!started) fprintf(stderr, "CreateProcess failed: error %lu\n", GetLastError());
  }
  if (!started) return -1;
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exit_code = 0;
  GetExitCodeProcess(process.hProcess, &exit_code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(exit_code);
}

}  // namespace

RunResult run_program(const std::string& program, const std::string& folder,
                      const std::vector<std::string>& args, const std::string& input,
                      const std::string& output_path) {
  HANDLE in = temporary_file(input);
  HANDLE out = output_path.empty() ? temporary_file("") : existing_file_for_writing(output_path);
  HANDLE err = temporary_file("");
  RunResult result;
  result.exit_code = run_to_exit(program, folder, args, in, out, err);
  if (output_path.empty()) result.output = read_all(out);
  result.errors = read_all(err);
  CloseHandle(in);
  CloseHandle(out);
  CloseHandle(err);
  return result;
}

std::string executable_folder() {
  char path[MAX_PATH + 1];
  DWORD length = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string folder(path, length);
  return folder.substr(0, folder.find_last_of("\\/"));
}

std::string make_unique_folder(const std::string& prefix) {
  char temp[MAX_PATH + 1];
  DWORD length = GetTempPathA(sizeof temp, temp);
  // CreateDirectory fails on a name that exists, so the first one it makes is ours.
  for (unsigned attempt = 0;; attempt++) {
    std::string folder = std::string(temp, length) + prefix +
                         std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt);
    if (CreateDirectoryA(folder.c_str(), nullptr)) return folder;
    if (GetLastError() != ERROR_ALREADY_EXISTS) {
      fprintf(stderr, "cannot make a scratch folder %s\n", folder.c_str());
      abort();
    }
  }
}

long current_process_id() {
  return static_cast<long>(GetCurrentProcessId());
}
