/*
 * Keeps virtual time in milliseconds and derives the calendar from it. Sleeping goes through
 * AdvanceTo, the one place where the time changes, which tells the listeners and then ends the run
 * if the limit was reached.
 */
#include "platform/headless/headless_clock.h"

#include <algorithm>

namespace mavelt {

namespace {

constexpr uint64_t kMsPerSecond = 1000;
constexpr uint64_t kSecondsPerDay = 86400;
constexpr int kSecondsPerHour = 3600;
constexpr int kSecondsPerMinute = 60;

// Days from 1970-01-01 to a civil date, and back (Howard Hinnant's algorithms).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Years are counted from March, which puts the leap day last, so January and February belong to
  // the year before. 2000-01-01 becomes year 1999 with day-of-year 306, and the result is day
  // 10957.
  y -= m <= 2;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, CivilTime& out) {
  z += 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  out.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // mp counts months from March as 0, so 9 is December and 10 is January.
  out.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  out.year = static_cast<int>(yoe + era * 400 + (out.month <= 2));
}

}  // namespace

CivilTime CivilTimeAfter(uint64_t seconds) {
  const CivilTime& s = kHeadlessStartDate;
  // Seconds since midnight of the start day, so whole days can be split off: 90061 gives one day
  // and 01:01:01.
  uint64_t start = static_cast<uint64_t>(s.hour) * kSecondsPerHour +
                   static_cast<uint64_t>(s.minute) * kSecondsPerMinute +
                   static_cast<uint64_t>(s.second) + seconds;
  CivilTime out;
  CivilFromDays(
      DaysFromCivil(s.year, s.month, s.day) + static_cast<int64_t>(start / kSecondsPerDay), out);
  int inDay = static_cast<int>(start % kSecondsPerDay);
  out.hour = inDay / kSecondsPerHour;
  out.minute = inDay % kSecondsPerHour / kSecondsPerMinute;
  out.second = inDay % kSecondsPerMinute;
  return out;
}

void HeadlessClock::SleepMs(int ms) {
  // A negative sleep counts as zero, yet the listeners still run.
  AdvanceTo(now_ + static_cast<uint64_t>(std::max(ms, 0)));
}

CivilTime HeadlessClock::Now() {
  return CivilTimeAfter(now_ / kMsPerSecond);
}

void HeadlessClock::AdvanceTo(uint64_t t) {
  if (t < now_) t = now_;
  bool stop = false;
  // A jump is cut at the limit: going from 900 to 5000 with a limit of 1000 shows the listeners
  // 900 and 1000.
  if (untilMs_ && t >= *untilMs_) {
    t = *untilMs_;
    stop = true;
  }
  uint64_t from = now_;
  // Set before the listeners run, so one that asks the clock sees the new time.
  now_ = t;
  for (auto& listener : listeners_) listener(from, t);
  if (stop) throw StopRun{StopRun::Reason::Timeout};
}

}  // namespace mavelt
