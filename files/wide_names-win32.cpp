#include "files/wide_names-win32.h"

#include <windows.h>

#include <cstring>

#include "files/paths.h"

namespace {

// What WideCharToMultiByte does with a character that the code page cannot hold: UTF-8
// holds every character, so only a lone half of a UTF-16 pair fails there.
DWORD strict_flags(UINT code_page) {
  return code_page == CP_UTF8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
}

std::string to_code_page(UINT code_page, const std::wstring& text) {
  DWORD flags = strict_flags(code_page);
  int length =
      WideCharToMultiByte(code_page, flags, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (length <= 0) return {};
  std::string result(length, '\0');
  WideCharToMultiByte(code_page, flags, text.c_str(), -1, result.data(), length, nullptr, nullptr);
  result.resize(length - 1);
  return result;
}

bool is_lone_surrogate(const std::wstring& text, size_t i) {
  wchar_t c = text[i];
  if (IS_HIGH_SURROGATE(c)) return i + 1 >= text.size() || !IS_LOW_SURROGATE(text[i + 1]);
  if (IS_LOW_SURROGATE(c)) return i == 0 || !IS_HIGH_SURROGATE(text[i - 1]);
  return false;
}

// A file's name may hold half a UTF-16 pair, which UTF-8 has no form for.
std::wstring without_lone_surrogates(const std::wstring& text) {
  std::wstring result = text;
  for (size_t i = 0; i < text.size(); i++)
    if (is_lone_surrogate(text, i)) result[i] = L'?';
  return result;
}

// `name` in UTF-16 into `wide` (kPathLength + 1 characters); false when it doesn't fit.
bool fixed_wide(const char* name, wchar_t* wide) {
  return MultiByteToWideChar(CP_ACP, 0, name, -1, wide, kPathLength + 1) > 0;
}

}  // namespace

std::wstring wide_name(const char* name) {
  int length = MultiByteToWideChar(CP_ACP, 0, name, -1, nullptr, 0);
  if (length <= 0) return {};
  std::wstring result(length, L'\0');
  MultiByteToWideChar(CP_ACP, 0, name, -1, result.data(), length);
  result.resize(length - 1);
  return result;
}

std::string narrow_name(const std::wstring& name) {
  UINT code_page = GetACP();
  std::string result = to_code_page(code_page, name);
  if (result.empty() && !name.empty())
    result = to_code_page(code_page, without_lone_surrogates(name));
  return result;
}

bool same_name_ignoring_case(const char* a, const char* b) {
  wchar_t wide_a[kPathLength + 1], wide_b[kPathLength + 1];
  if (!fixed_wide(a, wide_a) || !fixed_wide(b, wide_b)) return _stricmp(a, b) == 0;
  return CompareStringOrdinal(wide_a, -1, wide_b, -1, TRUE) == CSTR_EQUAL;
}
