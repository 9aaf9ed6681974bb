// The picture tools for game authors: BMP files cut, joined and made into alpha pictures, a
// font sheet, and a picture decoded into the background.

#include "core/dispatcher.h"
#include "core/engine.h"
#include "graphics/draw_commands.h"

namespace mavelt {

void DrawNumbers(Engine& engine, const Rect& area) {}

std::span<const CommandEntry> DrawToolCommands() {
  return {};
}

}  // namespace mavelt
