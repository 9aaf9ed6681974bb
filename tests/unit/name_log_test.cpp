// The file and label logs: names without regard to case or slash direction, Shift-JIS intact.

#include <gtest/gtest.h>

#include "core/name_log.h"

namespace mavelt {
namespace {

TEST(NameLog, SameNamesInAnyCaseAndSlashAreOneEntry) {
  struct Case {
    std::string first, second;
    bool same;
  } cases[] = {
      {"bg/a.bmp", "BG\\A.BMP", true},
      {"cg\\Ev01.png", "CG/EV01.PNG", true},
      // The second bytes 0x41 and 0x61 make two different characters, not one in two cases.
      {"\x83\x41.bmp", "\x83\x61.bmp", false},
      {"\x95\x5c.bmp", "\x95/.bmp", false},
      {"a.bmp", "b.bmp", false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> log;
    NameLogAdd(log, c.first);
    NameLogAdd(log, c.second);
    EXPECT_EQ(log.size(), c.same ? 1u : 2u) << c.first << " / " << c.second;
    EXPECT_TRUE(NameLogContains(log, c.second));
  }
}

}  // namespace
}  // namespace mavelt
