#pragma once

// Virtual time for the headless back end: it moves only when the engine sleeps or waits, so a
// two-second effect takes no real time and every run repeats exactly. The calendar clock starts
// at kHeadlessStartDate and moves with it.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/platform.h"

namespace mavelt {

// 2000-01-01 00:00:00, the calendar time at virtual time 0.
inline constexpr CivilTime kHeadlessStartDate{2000, 1, 1, 0, 0, 0};

class HeadlessClock final : public Clock, public WallClock {
 public:
  // The run stops (StopRun Timeout) when the clock reaches untilMs.
  explicit HeadlessClock(std::optional<uint32_t> untilMs) : untilMs_(untilMs) {}

  // Clock
  uint32_t NowMs() override { return static_cast<uint32_t>(now_); }
  void SleepMs(int ms) override;
  // WallClock
  CivilTime Now() override;

  uint64_t now() const { return now_; }
  // Moves the clock to t (never back, never past the limit). Listeners run with the old and the
  // new time, in the order they were added; at the limit the run stops after them.
  void AdvanceTo(uint64_t t);
  void OnAdvance(std::function<void(uint64_t from, uint64_t to)> listener) {
    listeners_.push_back(std::move(listener));
  }

 private:
  std::optional<uint32_t> untilMs_;
  uint64_t now_ = 0;
  std::vector<std::function<void(uint64_t, uint64_t)>> listeners_;
};

// The calendar time a number of seconds after kHeadlessStartDate (proleptic Gregorian).
CivilTime CivilTimeAfter(uint64_t seconds);

}  // namespace mavelt
