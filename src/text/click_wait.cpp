#include "text/click_wait.h"

#include "core/engine.h"
#include "storage/persistent_data.h"
#include "ui/window.h"

namespace mavelt {

namespace {

constexpr int32_t kSaveAfterMs = 1000;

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

}  // namespace

WaitResult ClickWait(Engine& engine) {
  Window& w = engine.window;
  PumpNoSleep(engine);
  DropPendingClicks(engine);
  w.leftClicked = w.rightClicked = 0;
  if (!w.autoClickOn && (SkipKeyHeld(engine) || w.skipMode)) return WaitResult::Completed;
  const uint32_t start = engine.platform.clock->NowMs();
  bool saved = false;
  auto done = [&](const Message*) {
    const int32_t elapsed = Elapsed(engine, start);
    if (!saved && elapsed > kSaveAfterMs) {
      saved = true;
      SavePersistentData(engine);
    }
    if (w.autoMode && elapsed >= AutoAdvanceTime(engine)) return true;
    if (w.autoClickOn) return elapsed >= engine.text.autoClickTime;
    if (w.leftClicked) {
      w.leftClicked = 0;
      return true;
    }
    return SkipKeyHeld(engine) || w.skipMode != 0;
  };
  // The moments the wait must look at the clock: the save after a second, the auto-mode and
  // automatic-click times.
  auto wakeIn = [&] {
    const int32_t elapsed = Elapsed(engine, start);
    int32_t timeout = -1;
    auto until = [&](int32_t at) {
      const int32_t left = at > elapsed ? at - elapsed : 0;
      if (timeout < 0 || left < timeout) timeout = left;
    };
    if (!saved) until(kSaveAfterMs + 1);
    if (w.autoMode) until(AutoAdvanceTime(engine));
    if (w.autoClickOn) until(engine.text.autoClickTime);
    return timeout;
  };
  return Wait(engine, {.done = done, .wakeIn = wakeIn});
}

WaitResult TimedWait(Engine& engine, int ms, bool clickable) {
  Window& w = engine.window;
  DropPendingClicks(engine);
  const uint32_t deadline = engine.platform.clock->NowMs() + static_cast<uint32_t>(ms > 0 ? ms : 0);
  bool enterSeenDown = false;
  auto done = [&](const Message* handled) {
    if (handled) {
      if (clickable && (handled->msg == Msg::LButtonUp || SkipKeyHeld(engine))) return true;
      // Enter ends every timed wait once it was seen held and then released.
      const bool enterDown = engine.platform.host->KeyDown(vk::kReturn);
      if (enterDown) enterSeenDown = true;
      if (enterSeenDown && !enterDown) return true;
    }
    return clickable && w.skipMode != 0;
  };
  return Wait(engine, {.deadline = deadline, .done = done});
}

}  // namespace mavelt
