#include "text/click_wait.h"

#include "audio/audio.h"
#include "core/engine.h"
#include "plugins/layers.h"
#include "storage/persistent_data.h"
#include "text/backlog.h"
#include "text/text_window.h"
#include "ui/window.h"

namespace mavelt {

namespace {

constexpr int32_t kSaveAfterMs = 1000;
// How often auto mode looks whether the voice has ended.
constexpr int32_t kSoundPollMs = 10;
// rightClickMode of `rgosub`: the right click calls a subroutine.
constexpr int32_t kRightClickSubroutine = 2;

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

// The wheel's turn in a WM_MOUSEWHEEL message: positive away from the player.
int32_t WheelDelta(const Message& m) {
  return static_cast<int16_t>(m.wParam >> 16);
}

// A right click by Escape is acted on once the key is up again.
void WaitForEscapeRelease(Engine& engine) {
  if (!KeyState(engine, vk::kEscape)) return;
  Wait(engine, {.done = [&](const Message*) { return KeyState(engine, vk::kEscape) == 0; }});
}

// Auto mode moves on once its time has passed and the voice and the wave have ended.
bool AutoAdvanceDue(Engine& engine, int32_t elapsed) {
  return elapsed >= AutoAdvanceTime(engine) && !IsWavePlaying(engine) && !IsVoicePlaying(engine);
}

}  // namespace

WaitResult ClickWait(Engine& engine) {
  Window& w = engine.window;
  TextWindow& tw = engine.textWindow;
  const ClickWaitState& cws = engine.text.waits;
  engine.interp.waitInterrupted = 0;
  PumpNoSleep(engine);
  DropPendingClicks(engine);
  w.leftClicked = w.rightClicked = 0;
  // 0 for click and clickpos, 1 for a click wait of text, 2 for a page wait.
  const int32_t cursor = tw.cursorShown;
  if (!w.autoClickOn && (SkipKeyHeld(engine) || w.skipMode)) {
    tw.cursorShown = 0;
    return WaitResult::Completed;
  }
  if (cursor)
    ShowClickCursor(engine, cursor - 1, engine.text.writer.waitPenX, engine.text.writer.waitPenY);
  const uint32_t start = engine.platform.clock->NowMs();
  bool saved = false;
  bool abandon = false;
  int32_t cursorDue = -1;
  auto done = [&](const Message* handled) {
    const int32_t elapsed = Elapsed(engine, start);
    if (!saved && elapsed > kSaveAfterMs) {
      saved = true;
      SavePersistentData(engine);
    }
    if (w.autoMode && AutoAdvanceDue(engine, elapsed)) return true;
    if (w.autoClickOn) {
      if (elapsed >= engine.text.autoClickTime) return true;
    } else {
      if (w.leftClicked) {
        w.leftClicked = 0;
        return true;
      }
      if (SkipKeyHeld(engine) || w.skipMode) return true;
      // Text waits only: the right click (or Escape) runs the right-click action, the wheel
      // turned away from the player opens the backlog.
      if (cursor) {
        if (w.rightClicked || KeyState(engine, vk::kEscape)) {
          WaitForEscapeRelease(engine);
          w.rightClicked = 0;
          if (engine.interp.rightClickMode == kRightClickSubroutine) HideClickCursor(engine);
          if (cws.rightClickAction) cws.rightClickAction(engine);
          if (engine.interp.rightClickMode == kRightClickSubroutine ||
              engine.interp.rmenuResetPending || w.gameLoaded) {
            abandon = true;
            return true;
          }
          // The menu drew the screen again without the cursor.
          ShowClickCursor(engine, cursor - 1, engine.text.writer.waitPenX,
                          engine.text.writer.waitPenY);
        }
        if (handled && handled->msg == Msg::MouseWheel && WheelDelta(*handled) > 0)
          ShowBacklog(engine);
      }
    }
    RunLayerTimers(engine);
    if (cursor) cursorDue = TickClickCursor(engine);
    return false;
  };
  // The moments the wait must look at the clock: the save after a second, the auto-mode and
  // automatic-click times, the cursor's next frame.
  auto wakeIn = [&] {
    const int32_t elapsed = Elapsed(engine, start);
    int32_t timeout = cursorDue;
    auto until = [&](int32_t at) {
      const int32_t left = at > elapsed ? at - elapsed : 0;
      if (timeout < 0 || left < timeout) timeout = left;
    };
    if (!saved) until(kSaveAfterMs + 1);
    if (w.autoMode) {
      // Past its time auto mode waits for the voice: it looks again a little later.
      const int32_t at = AutoAdvanceTime(engine);
      until(elapsed >= at ? elapsed + kSoundPollMs : at);
    }
    if (w.autoClickOn) until(engine.text.autoClickTime);
    return timeout;
  };
  WaitResult result = Wait(engine, {.done = done, .wakeIn = wakeIn, .displayWakeIn = [&] {
                                      return LayerTimerDueMs(engine);
                                    }});
  if (abandon) result = WaitResult::Abandoned;
  if (result == WaitResult::Completed && !w.skipMode) {
    const std::string& voice = cursor == 2 ? cws.pageVoice : cws.clickVoice;
    if (!voice.empty()) PlaySystemSound(engine, voice, false);
  }
  if (cursor) HideClickCursor(engine);
  tw.cursorShown = 0;
  return result;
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
