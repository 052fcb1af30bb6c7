// Names between the program's code page (UTF-8, as the test program's manifest makes it
// too) and Windows' UTF-16.
#include "files/wide_names-win32.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WideNames, TheProgramsCodePageIsUtf8) {
  // GetACP gives the code page that the process really runs with, so this fails if the manifest
  // did not take effect.
  EXPECT_EQ(GetACP(), static_cast<UINT>(CP_UTF8));
}

TEST(WideNames, NamesInEveryAlphabetGoThereAndBackUnchanged) {
  struct Case {
    const char* name;
    std::wstring wide;
  } cases[] = {
      {"plain.lic", L"plain.lic"},
      {"caf\xc3\xa9.lic", L"caf\u00e9.lic"},
      {"\xd0\xbb\xd0\xb8\xd1\x86.lic", L"\u043b\u0438\u0446.lic"},
      {"\xe8\xa8\xb1\xe5\x8f\xaf.lic", L"\u8a31\u53ef.lic"},
      {"\xf0\x9f\x94\x91.lic", L"\U0001F511.lic"},  // beyond the first 65,536: a UTF-16 pair
      {"", L""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wide_name(c.name), c.wide) << c.name;
    // Starts from the table's wide text, not from wide_name's result, so that opposite mistakes in
    // the two functions can't cancel out.
    EXPECT_EQ(narrow_name(c.wide), c.name) << c.name;
  }
}

TEST(WideNames, HalfAUtf16PairBecomesAQuestionMarkThatNoFileNameHolds) {
  std::wstring name = L"a";
  name += static_cast<wchar_t>(0xD83D);
  name += L".lic";
  EXPECT_EQ(narrow_name(name), "a?.lic");
}

// Folding bytes would not do: small ц is D1 86 and capital Ц is D0 A6, so even the first byte
// changes with the case.
TEST(WideNames, LetterCaseIsIgnoredInEveryAlphabet) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"C:\\lic\\Site.LIC", "c:\\LIC\\site.lic", true},
      {"C:\\caf\xc3\xa9.lic", "C:\\CAF\xc3\x89.LIC", true},                            // é, É
      {"C:\\\xd0\xbb\xd0\xb8\xd1\x86.lic", "C:\\\xd0\x9b\xd0\x98\xd0\xa6.lic", true},  // лиц, ЛИЦ
      {"C:\\\xd0\xbb\xd0\xb8\xd1\x86.lic", "C:\\\xd0\xbb\xd0\xb8\xd0\xba.lic", false},  // лиц, лик
      {"C:\\a.lic", "C:\\b.lic", false},
  };
  for (const Case& c : cases) EXPECT_EQ(same_name_ignoring_case(c.a, c.b), c.same) << c.a;
}

}  // namespace
