#pragma once

// The debug window of the SDL back end: a small ImGui window over the game picture (placed at
// its bottom left), with the read-only trace text and the step-execution box. The player moves
// it, and its close box closes it.

#include <functional>
#include <set>
#include <string>

#include "platform/platform.h"

namespace mavelt {

class SdlDebugWindow final : public DebugWindow {
 public:
  // changed: called whenever the window needs drawing again, with the characters (UTF-8) its
  // font has not been asked for yet.
  explicit SdlDebugWindow(std::function<void(const std::string&)> changed)
      : changed_(std::move(changed)) {}

  void Open(int below) override;
  bool IsOpen() override { return open_; }
  bool shown() const { return open_; }
  void SetText(std::string_view text_sjis) override;
  bool StepChecked() override { return open_ && step_; }

  // Inside the ImGui frame of the window's furniture.
  void Draw();

 private:
  std::function<void(const std::string&)> changed_;
  bool open_ = false;
  bool placed_ = false;
  bool step_ = false;
  int below_ = 0;
  std::string text_;  // UTF-8
  std::set<std::string> knownCharacters_;
};

}  // namespace mavelt
