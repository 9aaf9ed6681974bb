#include "ui/wait.h"

#include "core/engine.h"
#include "graphics/animation.h"
#include "ui/window.h"

namespace mavelt {

namespace {

// Folds one wake-up moment (ms from now, -1 for none) into the sleep time.
void Earliest(int32_t& timeout, int32_t candidate) {
  if (candidate < 0) return;
  if (timeout < 0 || candidate < timeout) timeout = candidate;
}

bool Reached(uint32_t now, uint32_t at) {
  return static_cast<int32_t>(now - at) >= 0;
}

// Sleeps until a message arrives or the earliest moment that matters for this wait.
void SleepUntilDue(Engine& engine, const WaitRequest& request) {
  int32_t timeout = -1;
  if (request.deadline) {
    const int32_t left = static_cast<int32_t>(*request.deadline - engine.platform.clock->NowMs());
    Earliest(timeout, left > 0 ? left : 0);
  }
  if (request.wakeIn) Earliest(timeout, request.wakeIn());
  // An animation frame (or a layer plug-in's timer) only keeps the picture moving and a timer
  // tick only keeps house; neither ends the wait.
  int32_t background = SpriteAnimationDueMs(engine);
  if (request.displayWakeIn) Earliest(background, request.displayWakeIn());
  Earliest(background, MainTimerDueMs(engine));
  const bool displayOnly = timeout < 0 && background >= 0;
  Earliest(timeout, background);
  engine.platform.host->WaitMessage(timeout, displayOnly);
}

}  // namespace

bool WaitAbandonRequested(const Engine& engine) {
  const Window& w = engine.window;
  return w.resetRequest || w.gameLoaded || w.rgosubPending || w.quitting;
}

WaitResult Wait(Engine& engine, const WaitRequest& request) {
  Clock& clock = *engine.platform.clock;
  const Message* handled = nullptr;
  Message message;
  for (;;) {
    if (WaitAbandonRequested(engine)) return WaitResult::Abandoned;
    const bool finished = request.done && request.done(handled);
    // What done ran (a right-click menu, say) may itself have abandoned the wait.
    if (WaitAbandonRequested(engine)) return WaitResult::Abandoned;
    if (finished) return WaitResult::Completed;
    if (request.deadline && Reached(clock.NowMs(), *request.deadline)) return WaitResult::Completed;
    handled = nullptr;
    if (request.intercept && engine.platform.host->Peek(message, false) &&
        request.intercept(message)) {
      engine.platform.host->Peek(message, true);
      handled = &message;
    } else if (PumpMessage(engine, message)) {
      handled = &message;
    } else {
      SleepUntilDue(engine, request);
    }
    SpriteAnimationTick(engine);
  }
}

WaitResult WaitUntil(Engine& engine, uint32_t at) {
  return Wait(engine, {.deadline = at});
}

void DropPendingClicks(Engine& engine) {
  Host& host = *engine.platform.host;
  Message m;
  while (host.Peek(m, true, Msg::LButtonUp, Msg::LButtonUp)) {
  }
  while (host.Peek(m, true, Msg::Char, Msg::Char)) {
  }
}

}  // namespace mavelt
