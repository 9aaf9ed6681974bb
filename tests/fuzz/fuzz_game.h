#pragma once

// Shared by the script fuzz targets: one game folder for the whole fuzzing process (in
// /dev/shm when it exists, so that the files each run writes cost no disk), and a whole
// headless run of the engine on it.

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "core/engine.h"
#include "core/startup.h"
#include "platform/files.h"
#include "platform/headless/headless_platform.h"

namespace mavelt::fuzz {

inline const std::string& GameDir() {
  static const std::string dir = [] {
    struct stat st;
    std::string pattern = stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
    pattern += "/mavelt-fuzz-XXXXXX";
    const char* made = mkdtemp(pattern.data());
    return std::string(made ? made : "/tmp");
  }();
  return dir;
}

// Runs the game in GameDir() to its end, an error box, the statement budget or the time limit,
// with `clicks` left clicks arriving every `clickEveryMs` from the start.
inline void RunGame(uint64_t statementBudget, uint32_t timeLimitMs, int clicks = 0,
                    uint32_t clickEveryMs = 0) {
  Files files(GameDir());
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
  RunProgram(engine);
}

}  // namespace mavelt::fuzz
