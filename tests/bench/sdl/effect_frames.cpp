// The steps of a 1 s cross-fade of the whole 800 x 600 screen in the SDL back end, in real
// time: the window presents every step. Prints the number of steps and the longest and mean
// time from one step's picture to the next. Run under a display (e.g. Xvfb with the software
// renderer); exits 77 when no window can be opened.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/engine.h"
#include "graphics/effects.h"
#include "graphics/graphics.h"
#include "platform/posix/posix_files.h"
#include "platform/window_module.h"

namespace mavelt {
namespace {

constexpr int32_t kScreenW = 800, kScreenH = 600;
constexpr int32_t kFadeMs = 1000;
constexpr int kSkipped = 77;

// Passes every picture on to the window and notes when it was shown.
class TimedDisplay : public Display {
 public:
  TimedDisplay(Display& inner, Clock& clock) : inner_(inner), clock_(clock) {}
  void Present(const uint8_t* pixels, int width, int height, int stride) override {
    inner_.Present(pixels, width, height, stride);
    shown.push_back(clock_.NowMs());
  }
  std::vector<uint32_t> shown;

 private:
  Display& inner_;
  Clock& clock_;
};

void Fill(Surface& s, uint32_t seed) {
  for (uint8_t& b : s.pixels) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<uint8_t>(seed >> 16);
  }
}

int Run() {
  PosixFiles files("/nonexistent-game-folder");
  std::string error;
  std::unique_ptr<WindowBackEnd> sdl = WindowBackEnd::Open(files, error);
  if (!sdl) {
    std::fprintf(stderr, "no window: %s\n", error.c_str());
    return kSkipped;
  }
  Platform platform = sdl->platform();
  TimedDisplay display(*platform.display, *platform.clock);
  platform.display = &display;
  Engine engine(platform);
  engine.window.screenWidth = kScreenW;
  engine.window.screenHeight = kScreenH;
  GraphicsEngineStart(engine);
  platform.host->SetClientSize(kScreenW, kScreenH);
  platform.host->ShowWindow();
  Fill(engine.graphics.screenSurface, 1);
  Fill(engine.graphics.composeSurface, 2);
  PresentScreen(engine);
  display.shown.clear();
  const uint32_t start = platform.clock->NowMs();
  RunEffect(engine, 10, kFadeMs, {}, nullptr);
  const uint32_t total = platform.clock->NowMs() - start;
  uint32_t longest = 0;
  for (size_t i = 1; i < display.shown.size(); ++i) {
    longest = std::max(longest, display.shown[i] - display.shown[i - 1]);
  }
  const double mean =
      display.shown.size() > 1
          ? double(display.shown.back() - display.shown.front()) / double(display.shown.size() - 1)
          : 0.0;
  std::printf(
      "cross-fade %d ms at %dx%d: %u ms in all, %zu pictures, longest step %u ms, mean %.1f ms\n",
      kFadeMs, kScreenW, kScreenH, total, display.shown.size(), longest, mean);
  return 0;
}

}  // namespace
}  // namespace mavelt

int main() {
  return mavelt::Run();
}
