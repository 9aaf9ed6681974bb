#include "text/click_wait.h"

#include "core/engine.h"
#include "graphics/animation.h"
#include "storage/persistent_data.h"
#include "ui/window.h"

namespace mavelt {

namespace {

constexpr int kSaveAfterMs = 1000;
constexpr int kTimedWaitSleepMs = 2;

// Pending left-button releases and typed characters are dropped before a wait begins.
void DropPendingClicks(Engine& engine) {
  Host& host = *engine.platform.host;
  Message m;
  while (host.Peek(m, true, Msg::LButtonUp, Msg::LButtonUp)) {
  }
  while (host.Peek(m, true, Msg::Char, Msg::Char)) {
  }
}

int32_t Elapsed(Engine& engine, uint32_t start) {
  return static_cast<int32_t>(engine.platform.clock->NowMs() - start);
}

// Milliseconds after the start of a wait at which auto mode moves on: a fixed time, or a time
// per character of the last text when the setting is negative.
int32_t AutoAdvanceTime(Engine& engine) {
  int32_t t = engine.text.autoModeTime;
  if (t >= 0) return t;
  return engine.text.lastTextCells * -t;
}

bool AutoAdvanceDue(Engine& engine, int32_t elapsed) {
  return elapsed >= AutoAdvanceTime(engine);
}

}  // namespace

void ClickWait(Engine& engine) {
  Window& w = engine.window;
  PumpNoSleep(engine);
  DropPendingClicks(engine);
  w.leftClicked = w.rightClicked = 0;
  if (!w.autoClickOn && (SkipKeyHeld(engine) || w.skipMode)) return;
  uint32_t start = engine.platform.clock->NowMs();
  bool saved = false;
  while (!w.resetRequest && !w.quitting) {
    int32_t elapsed = Elapsed(engine, start);
    if (!saved && elapsed > kSaveAfterMs) {
      saved = true;
      SavePersistentData(engine);
    }
    if (w.autoMode && AutoAdvanceDue(engine, elapsed)) return;
    if (w.autoClickOn && elapsed >= engine.text.autoClickTime) return;
    if (PumpNoSleep(engine) == 0) {
      // Nothing queued: sleep until a message comes or the next moment that matters.
      int timeout = -1;
      auto until = [&](int32_t at) {
        int32_t left = at - elapsed;
        if (left < 0) left = 0;
        if (timeout < 0 || left < timeout) timeout = left;
      };
      if (!saved) until(kSaveAfterMs + 1);
      if (w.autoMode) until(AutoAdvanceTime(engine));
      if (w.autoClickOn) until(engine.text.autoClickTime);
      // Animations only need the wait to wake up; they never end it.
      int32_t animation = SpriteAnimationDueMs(engine);
      bool displayOnly = timeout < 0 && animation >= 0;
      if (animation >= 0 && (timeout < 0 || animation < timeout)) timeout = animation;
      engine.platform.host->WaitMessage(timeout, displayOnly);
    }
    SpriteAnimationTick(engine);
    if (!w.autoClickOn) {
      if (w.leftClicked) {
        w.leftClicked = 0;
        return;
      }
      if (SkipKeyHeld(engine) || w.skipMode) return;
    }
  }
}

void TimedWait(Engine& engine, int ms, bool clickable) {
  Window& w = engine.window;
  Clock& clock = *engine.platform.clock;
  DropPendingClicks(engine);
  uint32_t deadline = clock.NowMs() + static_cast<uint32_t>(ms > 0 ? ms : 0);
  bool enterSeenDown = false;
  while (static_cast<int32_t>(clock.NowMs() - deadline) < 0 && !w.resetRequest && !w.quitting) {
    clock.SleepMs(kTimedWaitSleepMs);
    Message m;
    bool got = engine.platform.host->Peek(m, true);
    if (got) {
      WindowProcedure(engine, m);
      if (clickable && (m.msg == Msg::LButtonUp || SkipKeyHeld(engine))) return;
      bool enterDown = engine.platform.host->KeyDown(vk::kReturn);
      if (enterDown) enterSeenDown = true;
      if (enterSeenDown && !enterDown) return;
    }
    if (clickable && w.skipMode) return;
    SpriteAnimationTick(engine);
  }
}

}  // namespace mavelt
