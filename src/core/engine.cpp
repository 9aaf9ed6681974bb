#include "core/engine.h"

#include "core/startup.h"

namespace mavelt {

Engine::Engine(Platform& platform, std::span<const CommandTable> tables)
    : platform(platform), commands(tables) {
  AudioProgramStart(*this);
}

Engine::~Engine() {
  ReleaseInstanceLock(*this);
}

}  // namespace mavelt
