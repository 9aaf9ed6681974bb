#pragma once

// The drawing, shake and picture commands: their tables and the layers they add to
// ComposeScreen.

#include <cstdint>
#include <span>

#include "core/dispatcher.h"
#include "graphics/surface.h"

namespace mavelt {

struct Engine;

// The bars and numbers layers, called by ComposeScreen with the area being composed.
void DrawBars(Engine& engine, const Rect& area);
void DrawNumbers(Engine& engine, const Rect& area);

// The effect settings' table (effect_commands.cpp) and the drawing commands' table, joined
// into GraphicsCommands().
std::span<const CommandEntry> EffectCommands();
std::span<const CommandEntry> DrawCommands();
// The tables of the shakes and zooms, of the picture tools and of the commands that draw with
// fonts, joined into DrawCommands().
std::span<const CommandEntry> DrawAnimationCommands();
std::span<const CommandEntry> DrawToolCommands();
std::span<const CommandEntry> DrawTextCommands();

}  // namespace mavelt
