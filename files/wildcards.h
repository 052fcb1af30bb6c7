// Wildcards in file parameters. cmd hands `*.lic` to a program as typed, and Windows'
// own commands expand it themselves; POSIX shells expand it before the program starts.
#pragma once

#include <string>
#include <vector>

// Appends to `files` the files that the file parameter `param` names. On Windows a '*' or
// '?' in its last part makes it a pattern: it names the files that match, in name order
// with letter case ignored, folders left out, each with the folder part as typed; a
// pattern that matches no file names itself, as typed. '[' is an ordinary character.
// Elsewhere the shell has expanded the patterns: `param` names itself. May throw
// std::bad_alloc, and nothing else. Platform-specific.
void expand_file_param(const char* param, std::vector<std::string>* files);
