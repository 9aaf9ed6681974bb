/*
 * Starts audio, then plugins, once all engine members exist, and releases the instance lock on
 * destruction.
 */
#include "core/engine.h"

#include "core/startup.h"
#include "plugins/exports.h"

namespace mavelt {

Engine::Engine(Platform& platform, std::span<const CommandTable> tables)
    : platform(platform), commands(tables) {
  AudioProgramStart(*this);
  PluginsProgramStart(*this);
}

Engine::~Engine() {
  ReleaseInstanceLock(*this);
}

}  // namespace mavelt
