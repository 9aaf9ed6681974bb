#pragma once

// Where a run writes its saves, settings and logs when the command line names no folder: the
// game folder when it can be written, so that saves sit beside the game as players expect;
// otherwise a folder of its own in the user's data folder, so that a game installed read-only
// still saves.

#include <string>

namespace mavelt {

// The per-user folder of a game: $XDG_DATA_HOME/mavelt/<name of the game folder>, with
// $XDG_DATA_HOME taken as ~/.local/share when it is unset or not absolute. Empty when neither
// it nor $HOME gives an absolute folder.
std::string UserSaveFolder(const std::string& gameDir);

// The game folder when it is writable (returned as given); else UserSaveFolder, made when
// missing. Empty when that cannot be made either: the run then writes in the game folder and
// reports each file it cannot write.
std::string DefaultSaveRoot(const std::string& gameDir);

}  // namespace mavelt
