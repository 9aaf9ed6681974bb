#pragma once

// Files that the engine's authoring tools write into the game folder, named by game-relative
// Windows-style names (`\` or `/`, Shift-JIS). Names never leave the folder and writes never go
// through links: a name with "..", an absolute name or a drive letter is refused, every folder
// on the way must be a real folder (matched case-blind, as the game's files are), and the file
// itself is replaced, never followed, by WriteHostFileAtomic.

#include <optional>
#include <string>
#include <string_view>

namespace mavelt {

class Files;

// Host path (UTF-8) at which to write the name; an existing file of that name in another letter
// case is the one replaced. nullopt when the name is refused or a folder is missing.
std::optional<std::string> OutputPath(Files& files, std::string_view name_sjis);

// Makes the folder of that name directly in the game folder; an existing real folder (in any
// letter case) is used as it is. False for a refused name, a link or a file in the way.
bool MakeOutputFolder(Files& files, std::string_view name_sjis);

}  // namespace mavelt
