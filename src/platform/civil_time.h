#pragma once

// A date and a time of day on the local clock: what the wall clock tells and what the engine's
// own files carry as their modification time.

namespace mavelt {

struct CivilTime {
  int year = 0;    // e.g. 2000
  int month = 0;   // 1..12
  int day = 0;     // 1..31
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
  int second = 0;  // 0..59 (60 in a leap second)
};

}  // namespace mavelt
