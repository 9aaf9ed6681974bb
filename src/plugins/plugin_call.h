#pragma once

// Calls into a plug-in from any folder: through the run's boundary, so that an engine error
// raised inside the engine functions the plug-in calls is raised here once it has returned, and
// under a fault note, so that a plug-in that crashes is named with the entry being called.
// Plug-ins are called on the main thread only.
//
//   CallPlugin(engine, p.volume, [&] { return p.volume(channel, level); });

#include <utility>

#include "core/engine.h"

namespace mavelt {

template <typename Entry, typename PluginCall>
auto CallPlugin(Engine& engine, Entry* entry, PluginCall&& call) {
  return engine.plugins.Call(entry, std::forward<PluginCall>(call));
}

}  // namespace mavelt
