#pragma once

// Shared by the script fuzz targets: a whole headless run of the engine, on a game kept in
// memory (MemoryFiles: no folder, lock or saved file touches the disk), or for targets that need
// files on disk on one game folder for the whole fuzzing process (in /dev/shm when it exists).

#include <stdlib.h>
#include <sys/stat.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/engine.h"
#include "core/startup.h"
#include "platform/headless/headless_platform.h"
#include "platform/memory_files.h"
#include "platform/posix/posix_files.h"

namespace mavelt::fuzz {

// The folder, removed with what the runs left in it when the process ends (libFuzzer ends
// through exit() after -runs or -max_total_time; a crash keeps it for a look).
struct FuzzFolder {
  explicit FuzzFolder(std::string made) : path(std::move(made)) {}
  FuzzFolder(const FuzzFolder&) = delete;
  FuzzFolder& operator=(const FuzzFolder&) = delete;
  ~FuzzFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  const std::string path;
};

// A new folder NAME-XXXXXX in /dev/shm when it exists (the files each run writes then cost no
// disk), else in /tmp.
inline std::string MakeFuzzFolderPath(const char* name) {
  struct stat st;
  std::string pattern = stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm" : "/tmp";
  pattern = pattern + "/" + name + "-XXXXXX";
  if (!mkdtemp(pattern.data())) std::abort();
  return pattern;
}

inline const std::string& GameDir() {
  static const FuzzFolder folder(MakeFuzzFolderPath("mavelt-fuzz"));
  return folder.path;
}

// The headless options of a fuzz run: the time limit and `clicks` left clicks arriving every
// `clickEveryMs` from the start.
inline HeadlessOptions RunOptions(uint32_t timeLimitMs, int clicks, uint32_t clickEveryMs) {
  HeadlessOptions options;
  options.untilMs = timeLimitMs;
  for (int i = 1; i <= clicks; ++i) {
    InputEvent click;
    click.timeMs = static_cast<uint32_t>(i) * clickEveryMs;
    click.x = click.y = 1;
    options.events.push_back(click);
  }
  return options;
}

// Runs the game in GameDir() (for targets that need files on disk) to its end, an error box, the
// statement budget or the time limit, with `clicks` left clicks arriving every `clickEveryMs` from
// the start.
inline void RunGame(uint64_t statementBudget, uint32_t timeLimitMs, int clicks = 0,
                    uint32_t clickEveryMs = 0) {
  PosixFiles files(GameDir());
  HeadlessOptions options = RunOptions(timeLimitMs, clicks, clickEveryMs);
  HeadlessPlatform host(files, options);
  Engine engine(host.platform());
  engine.interp.statementBudget = statementBudget;
  RunProgram(engine);
}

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
  HeadlessOptions options = RunOptions(timeLimitMs, clicks, clickEveryMs);
  HeadlessPlatform host(files, options);
  Engine engine(host.platform());
  engine.interp.statementBudget = statementBudget;
  Pool().Lend(engine);
  RunProgram(engine);
  Pool().Take(engine);
}

}  // namespace mavelt::fuzz
