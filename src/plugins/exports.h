#pragma once

// The engine's functions for plug-ins (the MvltHost table of mavelt/plugin.h) and the start-up
// that wires plug-ins to the engine.

#include "mavelt/plugin.h"

namespace mavelt {

struct Engine;
struct Surface;

// Program start: fills the host table, connects every plug-in the cache loads (its
// MvltConnect), and lets composition call the layer plug-ins.
void PluginsProgramStart(Engine& engine);

// A surface as plug-ins see it; the pointer is the surface's pixel memory.
MvltDC DeviceOf(Surface& surface);

}  // namespace mavelt
