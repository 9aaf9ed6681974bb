/*
 * Keeps a copy of the latest frame and writes it to PNG files as virtual time passes the requested
 * moments. Each snapshot has a done flag at the same index, so it is handled once, either by
 * AdvanceTo or at the end.
 */
#include "platform/headless/headless_display.h"

#include "platform/png_writer.h"

namespace mavelt {

HeadlessDisplay::HeadlessDisplay(Snapshots snapshots)
    : snapshots_(std::move(snapshots)), snapshotDone_(snapshots_.size(), false) {}

void HeadlessDisplay::Present(const uint8_t* pixels, int width, int height, int stride) {
  frameWidth_ = width;
  frameHeight_ = height;
  frameStride_ = stride;
  // The pixels are kept only for the snapshots: a run without any copies nothing.
  if (!snapshots_.empty()) frame_.assign(pixels, pixels + static_cast<size_t>(stride) * height);
}

void HeadlessDisplay::WriteSnapshot(const std::string& path) {
  if (frame_.empty()) return;
  WritePng(path, frame_.data(), frameWidth_, frameHeight_, frameStride_);
}

void HeadlessDisplay::AdvanceTo(uint64_t t) {
  for (size_t i = 0; i < snapshots_.size(); ++i) {
    const auto& when = snapshots_[i].first;
    // Strictly earlier, because a new frame may still be presented at that very time: a snapshot
    // for 500 waits at 500 and is written on the move to 501.
    if (!snapshotDone_[i] && when && *when < t) {
      WriteSnapshot(snapshots_[i].second);
      snapshotDone_[i] = true;
    }
  }
}

void HeadlessDisplay::FinishSnapshots() {
  for (size_t i = 0; i < snapshots_.size(); ++i) {
    // Takes in the snapshots without a time and those whose time has not been passed.
    if (!snapshotDone_[i]) {
      WriteSnapshot(snapshots_[i].second);
      snapshotDone_[i] = true;
    }
  }
}

}  // namespace mavelt
