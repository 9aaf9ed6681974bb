#pragma once

// Plug-in state of the run: the loaded plug-ins, the C boundary every call into a plug-in goes
// through, the table of engine functions handed to plug-ins, the pictures they see, and the
// layer table. Nothing here is saved with a game.

#include <array>
#include <cstdint>
#include <string>
#include <utility>

#include "mavelt/plugin.h"
#include "platform/posix/fault_note.h"
#include "plugins/boundary.h"
#include "plugins/plugin_loader.h"

namespace mavelt {

constexpr int32_t kLayerSlots = 32;

// One slot of the layer table (`setlayer`); entries a plug-in lacks stay null.
struct LayerSlot {
  int32_t interval = 0;  // ms between Timer calls; 0 (or less) never
  uint32_t lastTimerTime = 0;
  MvltLayerInitializeProc initialize = nullptr;
  MvltLayerFinalizeProc finalize = nullptr;
  MvltLayerTimerProc timer = nullptr;
  MvltLayerDrawProc draw = nullptr;
  MvltLayerMessageProc message = nullptr;
  std::string parameterText;
};

struct PluginState {
  // Calls into a plug-in: through the boundary, under the fault note of the entry being called
  // (see plugins/plugin_call.h).
  template <typename Entry, typename PluginCall>
  auto Call(Entry* entry, PluginCall&& call) {
    FaultNote note(cache.NoteOf(reinterpret_cast<const void*>(entry)));
    return boundary.Call(std::forward<PluginCall>(call));
  }

  // The loaded plug-ins; first, so that they are unloaded after everything below that may hold
  // their entry points.
  PluginCache cache;
  PluginBoundary boundary;
  // The engine's functions as plug-ins call them; host.engine is the owning Engine.
  MvltHost host{};
  // The pictures handed out by MvltGetDestDC, MvltGetSrcDC and MvltGetWindow, filled anew at
  // each call (a picture's memory moves when the screen size changes).
  MvltDC destDC{};
  MvltDC srcDC{};
  MvltDC windowDC{};
  std::array<LayerSlot, kLayerSlots> layerTable;
};

}  // namespace mavelt
