// Names between the program's code page and the UTF-16 of Windows' own calls. The
// program's code page is UTF-8, by its manifest; where Windows is too old to take that,
// it is the system's ANSI code page, and a name outside that stays out of reach.
#pragma once

#include <string>

// `name` in UTF-16. May throw std::bad_alloc.
std::wstring wide_name(const char* name);

// `name` in the program's code page. A character that it cannot hold becomes '?', which no
// file's name holds, never a look-alike: such a name is then reported as not found, not
// taken for another file. May throw std::bad_alloc.
std::string narrow_name(const std::wstring& name);

// True when two names are the same by Windows' rules: letter case ignored in every
// alphabet. Names that can't be converted are compared as their bytes, ASCII case aside.
bool same_name_ignoring_case(const char* a, const char* b);
