#pragma once

// Small movies made with the ffmpeg program at test time (once per test process), and a run
// that notes what the window showed and the movie flags at every moment of virtual time.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "test_game.h"

namespace mavelt::test {

// The bytes of a test movie, or "" when the ffmpeg program is missing. Kinds:
//   "red.mpg"     MPEG-1, 64x48, 1 s of red, no sound
//   "redblue.mpg" MPEG-1, 64x48, 0.5 s red then 0.5 s blue, no sound
//   "tone.avi"    AVI, motion JPEG 32x24 red and 1 s of a 1 kHz tone at half scale (PCM)
std::string TestMovie(const std::string& kind);

// Skips the test when the movies cannot be made here.
#define REQUIRE_TEST_MOVIES()                                              \
  do {                                                                     \
    if (TestMovie("red.mpg").empty()) GTEST_SKIP() << "ffmpeg is missing"; \
  } while (0)

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool IsRed() const { return r > 200 && g < 60 && b < 60; }
  bool IsBlue() const { return b > 200 && r < 60 && g < 60; }
  bool IsBlack() const { return r < 16 && g < 16 && b < 16; }
};

// One stretch of virtual time [from, to): the window's colour at the watched points, the busy
// flag, and whether the movie's temporary copy existed.
struct Moment {
  uint64_t from = 0;
  uint64_t to = 0;
  int32_t busy = 0;
  std::vector<Rgb> colours;
  bool copyExists = false;
};

class ObservedRun {
 public:
  // Watches the window's pixels at the points (game pixels).
  explicit ObservedRun(std::vector<std::pair<int, int>> points) : points_(std::move(points)) {}
  // Runs the game of g headless with the input file's text; returns the exit code.
  int Run(TestGame& g, const std::string& input = {}, HeadlessOptions options = {});

  // When the busy flag was first set (the movie started), and last cleared after that.
  uint64_t BusyFrom() const;
  uint64_t BusyUntil() const;
  // The moment holding virtual time t.
  const Moment& At(uint64_t t) const;
  const std::vector<Moment>& moments() const { return moments_; }
  const RunOutcome& outcome() const { return outcome_; }
  int32_t Num(int i) const { return numeric_[i]; }

 private:
  std::vector<std::pair<int, int>> points_;
  std::vector<Moment> moments_;
  RunOutcome outcome_;
  std::vector<int32_t> numeric_;
};

}  // namespace mavelt::test
