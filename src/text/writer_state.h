#pragma once

// State of the display-text writer: speeds, click-trigger characters, line-breaking tables,
// indent and the textgosub mechanism.

#include <array>
#include <cstdint>
#include <string>

namespace mavelt {

constexpr int32_t kSpeedSlow = 0;
constexpr int32_t kSpeedNormal = 1;
constexpr int32_t kSpeedFast = 2;
constexpr int32_t kSpeedCount = 3;
constexpr std::array<int32_t, kSpeedCount> kDefaultSpeedTable = {40, 10, 0};
constexpr int32_t kDefaultSpeedRangeMax = 100;
// charDelay's value for "the speed chosen in the menu".
constexpr int32_t kMenuSpeed = -1;
// Longest click-trigger list, in bytes.
constexpr size_t kMaxClickChars = 255;
// Longest ruby reading drawn, in bytes.
constexpr size_t kMaxRubyReading = 100;
// Steps of the line-breaking look-ahead.
constexpr int kLookaheadSteps = 128;

struct WriterState {
  std::array<int32_t, kSpeedCount> speedTable = kDefaultSpeedTable;
  // The text-speed menu became a slider; speedTable[0] then holds its value.
  int32_t speedCustomised = 0;
  int32_t speedRangeMin = 0;
  int32_t speedRangeMax = kDefaultSpeedRangeMax;
  std::string clickChars;
  int32_t clickPageLines = 0;
  std::string noLineStart;
  std::string noLineEnd;
  int32_t kinsokuOff = 0;
  int32_t indentColumns = 0;
  std::string textgosubLabel;
  // 0: the last textgosub call stood for a click wait, 1: for a page wait.
  int32_t textgosubWaitKind = 0;
  int32_t textgosubPending = 0;
  int32_t waitAtLineEnd = 0;
  // Pen position of the next cell when the writer last waited: where the click-wait cursor
  // goes.
  int32_t waitPenX = 0;
  int32_t waitPenY = 0;
};

}  // namespace mavelt
