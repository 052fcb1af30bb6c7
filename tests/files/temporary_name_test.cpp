#include "files/temporary_name.h"

#include <gtest/gtest.h>

namespace {

TEST(TemporaryName, IsKnownByItsShapeAlone) {
  struct Case {
    const char* name;
    bool temporary;
  } cases[] = {
      {".vornale-1a2b3c.tmp", true},
      {".vornale-000000.tmp", true},
      {".VORNALE-1A2B3C.TMP", true},    // Windows ignores letter case, and so does this
      {".vornale-1a2b3.tmp", false},    // a digit short
      {".vornale-1a2b3c4.tmp", false},  // a digit over
      {".vornale-1a2b3g.tmp", false},   // no hexadecimal digit
      {".vornale-1a2b3c.tmp.lic", false},
      {"vornale-1a2b3c.tmp", false},
      {".vornale-notes.tmp", false},
      {".vornale-1a2b3c.txt", false},
      {"site.tmp", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_temporary_name(c.name), c.temporary) << c.name;
}

}  // namespace
