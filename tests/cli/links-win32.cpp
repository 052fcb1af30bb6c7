#include "tests/cli/links-win32.h"

#include <windows.h>

#include <algorithm>

namespace {

bool runs_under_wine() {
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// Runs the host's program `line` in `folder`: Wine starts a host's program as it starts its
// own, and Z: is the host's root. The arguments hold no blanks. Wine does not wait for
// such a program, so what it does is waited for, up to ten seconds, until `done`.
template <typename Done>
bool run_on_host(const std::string& folder, const std::string& program, std::string line,
                 Done done) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  std::string path = "Z:\\bin\\" + program;
  if (!CreateProcessA(path.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      folder.c_str(), &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  for (int wait = 0; wait < 1000; wait++) {
    if (done()) return true;
    Sleep(10);
  }
  return false;
}

bool exists_at(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void remove_windows_link(const std::string& at, bool to_folder) {
  if (to_folder) {
    RemoveDirectoryA(at.c_str());
  } else {
    DeleteFileA(at.c_str());
  }
}

bool identity_at(const std::string& path, BY_HANDLE_FILE_INFORMATION* info) {
  HANDLE handle =
      CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  bool known = GetFileInformationByHandle(handle, info) != 0;
  CloseHandle(handle);
  return known;
}

}  // namespace

SymbolicLink::SymbolicLink(const std::string& folder, const std::string& name, bool to_folder)
    : folder_(folder), name_(name), to_folder_(to_folder) {}

SymbolicLink::~SymbolicLink() {
  std::string at = folder_ + "\\" + name_;
  if (runs_under_wine()) {
    run_on_host(folder_, "rm", "rm -f " + name_, [&] { return !exists_at(at); });
  } else {
    remove_windows_link(at, to_folder_);
  }
}

bool SymbolicLink::point_to(const std::string& target) {
  std::string at = folder_ + "\\" + name_;
  auto leads_there = [&] { return same_file_at(at, folder_ + "\\" + target); };
  // Wine says that it made a link, and makes nothing.
  if (runs_under_wine()) {
    return run_on_host(folder_, "ln", "ln -sfn " + target + " " + name_, leads_there);
  }
  remove_windows_link(at, to_folder_);
  std::string windows_target = target;
  std::replace(windows_target.begin(), windows_target.end(), '/', '\\');
  DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE |
                (to_folder_ ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0);
  return CreateSymbolicLinkA(at.c_str(), windows_target.c_str(), flags) && leads_there();
}

bool same_file_at(const std::string& a, const std::string& b) {
  BY_HANDLE_FILE_INFORMATION first, second;
  return identity_at(a, &first) && identity_at(b, &second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}
