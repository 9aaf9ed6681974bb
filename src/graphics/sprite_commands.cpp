// The command table of sprites, standing pictures and the background.

#include "core/dispatcher.h"

namespace mavelt {

std::span<const CommandEntry> SpriteCommands() { return {}; }

}  // namespace mavelt
