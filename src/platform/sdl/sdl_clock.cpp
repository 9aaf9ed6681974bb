/*
 * Wraps SDL's clock; negative sleeps become zero, since Uint32 would make them enormous.
 */
#include "platform/sdl/sdl_clock.h"

#include <SDL.h>

#include <algorithm>

namespace mavelt {

uint32_t SdlClock::NowMs() {
  return SDL_GetTicks();
}

void SdlClock::SleepMs(int ms) {
  SDL_Delay(static_cast<Uint32>(std::max(ms, 0)));
}

}  // namespace mavelt
