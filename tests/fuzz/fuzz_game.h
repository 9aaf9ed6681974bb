#pragma once

// Shared by the script fuzz targets: a whole headless run of the engine on a game kept in
// memory (MemoryFiles), so that a run touches no disk: no folder, no lock, no saved files.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/engine.h"
#include "core/startup.h"
#include "platform/headless/headless_platform.h"
#include "platform/memory_files.h"

namespace mavelt::fuzz {

// Runs a game made of the given files (name, bytes) to its end, an error box, the statement
// budget or the time limit.
inline void RunGame(std::initializer_list<std::pair<std::string_view, std::string_view>> game,
                    uint64_t statementBudget, uint32_t timeLimitMs) {
  MemoryFiles files;
  for (const auto& [name, bytes] : game) files.Put(name, std::string(bytes));
  HeadlessOptions options;
  options.untilMs = timeLimitMs;
  HeadlessPlatform host(files, options);
  Engine engine(host.platform());
  engine.interp.statementBudget = statementBudget;
  RunProgram(engine);
}

}  // namespace mavelt::fuzz
