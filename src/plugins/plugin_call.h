#pragma once

// Calls into a plug-in from any folder: through the run's boundary, so that an engine error
// raised inside the engine functions the plug-in calls is raised here once it has returned.

#include <utility>

#include "core/engine.h"

namespace mavelt {

template <typename PluginCall>
auto CallPlugin(Engine& engine, PluginCall&& call) {
  return engine.plugins.boundary.Call(std::forward<PluginCall>(call));
}

}  // namespace mavelt
