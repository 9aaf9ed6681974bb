#include "core/engine.h"

#include "core/startup.h"

namespace mavelt {

Engine::Engine(Platform& platform) : platform(platform) {
  AudioProgramStart(*this);
}

Engine::~Engine() {
  ReleaseInstanceLock(*this);
}

}  // namespace mavelt
