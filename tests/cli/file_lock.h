// Makes a file or folder unchangeable (even for an administrator) and back, so tests
// can arrange failures to delete, rename or create files.
#pragma once

#include <string>

// False when this machine or file system can't lock it.
bool lock_path(const std::string& path);
void unlock_path(const std::string& path);
