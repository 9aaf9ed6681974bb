#pragma once

// State of the click waits besides the cursor (text/text_window.h): click sounds, the auto-speed
// range and the entry points that other parts of the engine give the text waits.

#include <cstdint>
#include <string>

namespace mavelt {

struct Engine;

constexpr size_t kMaxVoiceName = 255;

struct ClickWaitState {
  // Played when a click wait or a page wait ends (`clickvoice`); empty for none.
  std::string clickVoice;
  std::string pageVoice;
  // Range of the auto-speed slider (`automode_time2`).
  int32_t autoSpeedMin = 0;
  int32_t autoSpeedMax = 0;
  // What a right click or Escape does in a text wait (the right-click menu, the backlog, the
  // right-click subroutine); null: nothing.
  void (*rightClickAction)(Engine& engine) = nullptr;
};

}  // namespace mavelt
