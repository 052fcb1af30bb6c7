// Symbolic links for the Windows tests. Windows makes them where the user may (an
// administrator, or developer mode); Wine shows a link only as one of the host's own,
// which a program of the host's must make and remove: Wine's own deleting and removing
// would act on what the link leads to.
#pragma once

#include <string>

// The link `name` in `folder`, made by point_to and removed (itself, never what it leads
// to) when this goes, before the test's folder is.
class SymbolicLink {
 public:
  SymbolicLink(const std::string& folder, const std::string& name, bool to_folder);
  ~SymbolicLink();
  SymbolicLink(const SymbolicLink&) = delete;
  SymbolicLink& operator=(const SymbolicLink&) = delete;

  // Makes the link lead to `target` (relative to the folder, '/' between its parts), in
  // place of what it led to. False when no link can be made here.
  bool point_to(const std::string& target);

 private:
  std::string folder_;
  std::string name_;
  bool to_folder_;
};

// True when the two paths lead to the same file, links followed.
bool same_file_at(const std::string& a, const std::string& b);
