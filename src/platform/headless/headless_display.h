#pragma once

// The headless screen: the last presented frame kept in memory when snapshots are asked for,
// written as PNG at the virtual times they name.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace mavelt {

// Virtual time and PNG path; a time of nullopt means "at exit".
using Snapshots = std::vector<std::pair<std::optional<uint32_t>, std::string>>;

class HeadlessDisplay final : public Display {
 public:
  explicit HeadlessDisplay(Snapshots snapshots);

  void Present(const uint8_t* pixels, int width, int height, int stride) override;

  // The clock moves on to t: the frame shown now is the one on screen until then.
  void AdvanceTo(uint64_t t);
  // Writes the snapshots still due (all of them at exit).
  void FinishSnapshots();

  // The last presented frame (bottom-up BGR), kept when snapshots were asked for; its size
  // always.
  const std::vector<uint8_t>& frame() const { return frame_; }
  int frameWidth() const { return frameWidth_; }
  int frameHeight() const { return frameHeight_; }
  int frameStride() const { return frameStride_; }

 private:
  void WriteSnapshot(const std::string& path);

  Snapshots snapshots_;
  std::vector<bool> snapshotDone_;
  std::vector<uint8_t> frame_;
  int frameWidth_ = 0;
  int frameHeight_ = 0;
  int frameStride_ = 0;
};

}  // namespace mavelt
