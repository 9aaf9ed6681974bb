#pragma once

// The launcher: the small window `mavelt` opens when it is started without a game, listing the
// games played before and offering to open a game folder. It lives in the window module
// (mavelt-sdl.so) beside the game window; this is what both sides of the module see.

#include <functional>
#include <string>
#include <vector>

#include "platform/game_list.h"

namespace mavelt {

struct LauncherRequest {
  const std::vector<PlayedGame>* games = nullptr;
  // Whether a folder holds a game (a script the engine would load).
  std::function<bool(const std::string& folder)> holdsGame;
  // Where the folder browser starts.
  std::string startFolder;
};

enum class LauncherResult { Chosen, Closed, NoDisplay, Failed };

// The module's entry point, looked up by name: shows the launcher until the player chooses a
// game (its folder in *chosen) or closes it.
using RunLauncherFunction = LauncherResult (*)(const LauncherRequest& request, std::string* chosen,
                                               std::string* error);
inline constexpr const char* kRunLauncherSymbol = "mavelt_run_launcher";

// Loads the window module and runs its launcher.
LauncherResult RunLauncher(const LauncherRequest& request, std::string& chosen, std::string& error);

}  // namespace mavelt
