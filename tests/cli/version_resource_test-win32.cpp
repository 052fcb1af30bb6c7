// The version resource of vornale.exe: what Windows shows in the program's properties.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/version.h"
#include "tests/cli/cli_harness.h"

namespace {

// Checks the version block built into the program against VORNALE_VERSION and fixed texts. SetUp
// loads the whole block into info_ before each test; the tests then query that buffer, by name
// through text() or as the fixed numeric structure, and get pointers into it, so it must stay
// unchanged while they are used.
class VersionResource : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string program = vornale_path();
    DWORD size = GetFileVersionInfoSizeA(program.c_str(), nullptr);
    // A size of 0 means the query failed; the fatal assertion also keeps the test body from
    // running on an empty buffer.
    ASSERT_NE(size, 0u) << program << " has no version resource";
    info_.resize(size);
    ASSERT_TRUE(GetFileVersionInfoA(program.c_str(), 0, size, info_.data()));
  }

  // A value of the U.S. English, Unicode string table; "" when it has none.
  std::string text(const std::string& name) {
    std::string key = "\\StringFileInfo\\040904B0\\" + name;
    char* value = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(info_.data(), key.c_str(), reinterpret_cast<void**>(&value), &length))
      return "";
    return value;
  }

  std::vector<char> info_;
};

TEST_F(VersionResource, NamesTheProductItsVersionAndItsMakers) {
  EXPECT_EQ(text("ProductName"), "Vornale");
  EXPECT_EQ(text("ProductVersion"), VORNALE_VERSION);
  EXPECT_EQ(text("FileVersion"), VORNALE_VERSION);
  EXPECT_EQ(text("OriginalFilename"), "vornale.exe");
  EXPECT_NE(text("FileDescription").find("RLM licence file"), std::string::npos);
  EXPECT_EQ(text("CompanyName"), "The Vornale developers");
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // test.
  EXPECT_EQ(text("LegalCopyright").rfind("Copyright (c) ", 0), 0u) << text("LegalCopyright");
  EXPECT_NE(text("LegalCopyright").find("MIT License"), std::string::npos);
}

TEST_F(VersionResource, NumbersAreTheVersionsParts) {
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(info_.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  ASSERT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  unsigned major = 0, minor = 0, patch = 0;
  // Two parts are enough: "2.1" leaves patch at 0, and the resource must then hold 0 there too.
  ASSERT_GE(sscanf(VORNALE_VERSION, "%u.%u.%u", &major, &minor, &patch), 2);
  // Each DWORD packs two parts, the first in its high word: 2.1 is 0x00020001.
  EXPECT_EQ(HIWORD(fixed->dwFileVersionMS), major);
  EXPECT_EQ(LOWORD(fixed->dwFileVersionMS), minor);
  EXPECT_EQ(HIWORD(fixed->dwFileVersionLS), patch);
  EXPECT_EQ(fixed->dwProductVersionMS, fixed->dwFileVersionMS);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
}

}  // namespace
