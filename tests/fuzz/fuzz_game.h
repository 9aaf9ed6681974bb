#pragma once

// Shared by the script fuzz targets: a whole headless run of the engine on a game kept in
// memory (MemoryFiles), so that a run touches no disk: no folder, no lock, no saved files.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine.h"
#include "core/startup.h"
#include "platform/headless/headless_platform.h"
#include "platform/memory_files.h"

namespace mavelt::fuzz {

// The screen-sized surfaces' pixel buffers, handed from one run's engine to the next so that a
// run does not pay for fresh pages of several megabytes (under AddressSanitizer every large
// allocation is a new mapping). Only the memory is kept: each run's engine clears it when it
// makes its surfaces, so nothing of one run reaches the next.
class SurfacePool {
 public:
  void Lend(Engine& engine) {
    size_t i = 0;
    for (Surface* s : Surfaces(engine)) {
      s->pixels = std::move(buffers_[i++]);
      s->pixels.clear();
    }
  }
  void Take(Engine& engine) {
    size_t i = 0;
    for (Surface* s : Surfaces(engine)) buffers_[i++] = std::move(s->pixels);
  }

 private:
  static std::array<Surface*, 5> Surfaces(Engine& engine) {
    Graphics& g = engine.graphics;
    return {&g.screenSurface, &g.composeSurface, &g.backgroundSurface, &g.workSurface,
            &g.windowSurface};
  }
  std::array<std::vector<uint8_t>, 5> buffers_;
};

inline SurfacePool& Pool() {
  static SurfacePool pool;
  return pool;
}

// Runs a game made of the given files (name, bytes) to its end, an error box, the statement
// budget or the time limit, with `clicks` left clicks arriving every `clickEveryMs` from the
// start.
inline void RunGame(std::initializer_list<std::pair<std::string_view, std::string_view>> game,
                    uint64_t statementBudget, uint32_t timeLimitMs, int clicks = 0,
                    uint32_t clickEveryMs = 0) {
  MemoryFiles files;
  for (const auto& [name, bytes] : game) files.Put(name, std::string(bytes));
  HeadlessOptions options;
  options.untilMs = timeLimitMs;
  for (int i = 1; i <= clicks; ++i) {
    InputEvent click;
    click.timeMs = static_cast<uint32_t>(i) * clickEveryMs;
    click.x = click.y = 1;
    options.events.push_back(click);
  }
  HeadlessPlatform host(files, options);
  Engine engine(host.platform());
  engine.interp.statementBudget = statementBudget;
  Pool().Lend(engine);
  RunProgram(engine);
  Pool().Take(engine);
}

}  // namespace mavelt::fuzz
