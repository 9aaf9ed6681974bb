#pragma once

// "debuglog.txt" in the folder of the engine's own files (the game folder unless --save-dir
// says otherwise): entries are appended, never truncated, so every run's entries accumulate.

#include <string_view>

namespace mavelt {

struct Engine;

// Appends bytes; a file that cannot be opened drops the entry silently.
void AppendDebugLog(Engine& engine, std::string_view bytes);

}  // namespace mavelt
