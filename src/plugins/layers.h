#pragma once

// Layer plug-ins: `setlayer` binds a plug-in to one of 32 slots, a visible sprite tagged `*n`
// shows slot n at its place among the sprites, and the engine calls the plug-in's Initialize
// at the game's start, Draw while composing, Timer during click waits, Message for
// `layermessage` and Finalize at the program's end.

#include <cstdint>

namespace mavelt {

struct Engine;
struct Rect;

// `game`: every slot's Initialize with its parameter text, in slot order.
void InitializeLayers(Engine& engine);
// The program's end: every slot's Finalize, in slot order.
void FinalizeLayers(Engine& engine);
// Composition of a `*slot` sprite: the slot's Draw with the compose pixels and the area.
void DrawLayer(Engine& engine, int32_t slot, const Rect& area);
// One pass of a click wait: the timers of the layers that visible sprites show, in sprite
// order; a Timer asking for it has the whole screen composed again and shown.
void RunLayerTimers(Engine& engine);
// Milliseconds until the next of those timers is due, or -1 for none.
int32_t LayerTimerDueMs(Engine& engine);

// `setlayer` slot, interval, "dll/parameters" and `layermessage` slot, text.
void CmdSetlayer(Engine& engine);
void CmdLayermessage(Engine& engine);

}  // namespace mavelt
