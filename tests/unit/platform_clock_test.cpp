// The headless calendar clock: a fixed start and proleptic Gregorian days after it.

#include <gtest/gtest.h>

#include "platform/headless/headless_clock.h"

namespace mavelt::test {
namespace {

constexpr uint64_t kDay = 86400;

// Days count from 0, so February 29 of 2000 is day 31 + 28 = 59. The century from 2000 has 25 leap
// years, giving 100 * 365 + 25 = 36525 days. Adding 31 + 28 gives March 1 of 2100; a leap day
// there would give February 29.
TEST(HeadlessCalendar, CountsLeapYearsAndCenturies) {
  struct Case {
    const char* name;
    uint64_t seconds;
    CivilTime expected;
  } cases[] = {
      {"start", 0, {2000, 1, 1, 0, 0, 0}},
      {"last second of the first day", kDay - 1, {2000, 1, 1, 23, 59, 59}},
      {"leap day of a leap century", 59 * kDay, {2000, 2, 29, 0, 0, 0}},
      {"day after it", 60 * kDay, {2000, 3, 1, 0, 0, 0}},
      {"next new year", 366 * kDay, {2001, 1, 1, 0, 0, 0}},
      {"2100 has no leap day", (36525 + 31 + 28) * kDay, {2100, 3, 1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    CivilTime t = CivilTimeAfter(c.seconds);
    // Compared as vectors so that a failure prints all six numbers.
    EXPECT_EQ((std::vector<int>{t.year, t.month, t.day, t.hour, t.minute, t.second}),
              (std::vector<int>{c.expected.year, c.expected.month, c.expected.day, c.expected.hour,
                                c.expected.minute, c.expected.second}))
        << c.name;
  }
}

}  // namespace
}  // namespace mavelt::test
