#pragma once

// Shared by the script fuzz targets: one game folder for the whole fuzzing process (in
// /dev/shm when it exists, so that the files each run writes cost no disk), and a whole
// headless run of the engine on it.

#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

#include "core/engine.h"
#include "core/startup.h"
#include "platform/files.h"
#include "platform/headless/headless_platform.h"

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
