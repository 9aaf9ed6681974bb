/*
 * Reads the system time and breaks it down into local calendar fields.
 */
#include "platform/posix/wall_clock.h"

#include <ctime>

namespace mavelt {

namespace {

constexpr int kTmYearBase = 1900;

}  // namespace

CivilTime SystemWallClock::Now() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
  return CivilTime{local.tm_year + kTmYearBase,
                   local.tm_mon + 1,
                   local.tm_mday,
                   local.tm_hour,
                   local.tm_min,
                   local.tm_sec};
}

}  // namespace mavelt
