/*
 * Holds the script until the player picks a button, presses a requested key, or a timer or mode
 * change ends the wait. Run clears stale input, shows the buttons and then hands Pass and WakeIn
 * to the general Wait: Pass decides whether the wait is over and fills the outcome through End,
 * while WakeIn says how long it may sleep. Mouse moves go through Track, which keeps the hovered
 * button and its drawing in step; pointer jumps post such moves themselves. The settings come from
 * the shared ButtonState, which also receives the time waited.
 */
#include "graphics/button_wait.h"

#include <algorithm>
#include <optional>

#include "audio/audio.h"
#include "core/engine.h"
#include "graphics/buttons.h"
#include "graphics/compose.h"
#include "graphics/effects.h"
#include "graphics/sprite_string.h"
#include "graphics/sprites.h"
#include "platform/messages.h"
#include "storage/persistent_data.h"
#include "ui/wait.h"
#include "ui/window.h"

namespace mavelt {

namespace {

// A wait lasting longer than this saves the persistent data, once per wait.
constexpr int32_t kSaveAfterMs = 1000;
// Keys: the longest wait for a release, and the repeat of the pointer jumps.
constexpr int32_t kKeyReleaseMs = 125;
constexpr int32_t kArrowRepeatMs = 125;
constexpr int32_t kVoicePollMs = 10;
constexpr int32_t kFunctionKeys = 12;
constexpr int32_t kLetterZ = 'Z';
constexpr int32_t kLetterX = 'X';
constexpr int32_t kLetterC = 'C';
constexpr int32_t kWheelShift = 16;

// What the pointer is over: a table entry, a button of the text engine, or nothing.
struct Hovered {
  // At most one of the two is set after Track, because a text engine button hides the table entry
  // under it.
  int32_t entry = -1;
  int32_t extra = -1;
  bool none() const { return entry < 0 && extra < 0; }
  bool operator==(const Hovered&) const = default;
};

// Composes the dirty rectangle and shows it at once.
void ShowDirty(Engine& engine) {
  // Working on a copy keeps the composed and the shown area the same, whatever happens to
  // dirtyRect in between.
  const Rect dirty = engine.graphics.dirtyRect;
  if (DirtyRectEmpty(dirty)) return;
  ComposeScreen(engine, &dirty);
  RunEffect(engine, kEffectInstant, 0, {}, &dirty);
}

// State of a single wait. The request is held by reference, so it must outlive the object.
class ButtonWaitRun {
 public:
  ButtonWaitRun(Engine& engine, const ButtonWaitRequest& request)
      : engine_(engine),
        request_(request),
        w_(engine.window),
        s_(engine.graphics.buttons),
        host_(*engine.platform.host) {}

  ButtonWaitOutcome Run() {
    // Starting from the caller's button means the first move away from it draws it unhovered.
    if (request_.extra) hovered_.extra = request_.extra->initial;
    Prepare();
    ShowButtons();
    // A text wait that is being skipped ends here with the buttons shown, without touching
    // lastWaitTime.
    if (textWait() && Skipping()) {
      outcome_.hoveredExtra = hovered_.extra;
      return outcome_;
    }
    // A move posted at the current position lights up a button that already lies under a resting
    // pointer.
    if (!engine_.settings.modeKanade) {
      int32_t x = 0, y = 0;
      host_.CursorPos(x, y);
      host_.Post({Msg::MouseMove, 0, PackPoint(x, y)});
    }
    // The clock starts after the preparation, so drawing time does not count against the timer.
    start_ = Now();
    startSkip_ = w_.skipMode;
    startAuto_ = w_.autoMode;
    // An Enter still held from before the wait must be let go before it counts as a key press.
    enterReleased_ = !host_.KeyDown(vk::kReturn);
    const WaitResult r = Wait(engine_, {.done = [this](const Message* m) { return Pass(m); },
                                        .wakeIn = [this] { return WakeIn(); }});
    if (r == WaitResult::Abandoned) {
      outcome_ = {};
      outcome_.abandoned = true;
    }
    // On a timeout Pass has already stored the timer's own value. With a timer of 3000 noticed at
    // 3010, the script should get 3000, so it is not overwritten.
    if (!timedOut_) s_.lastWaitTime = Elapsed();
    outcome_.hoveredExtra = hovered_.extra;
    return outcome_;
  }

 private:
  bool textWait() const { return request_.kind == ButtonWaitKind::TextButtons; }
  uint32_t Now() { return engine_.platform.clock->NowMs(); }
  // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFF0 to 0x10 gives 32.
  int32_t Elapsed() { return static_cast<int32_t>(Now() - start_); }
  // autoClickOn holds back skip mode only; a held skip key still counts.
  bool Skipping() { return (w_.skipMode && !w_.autoClickOn) || SkipKeyHeld(engine_); }

  void Prepare() {
    if (!engine_.textWindow.buttonWaitKeepsWindow && request_.kind == ButtonWaitKind::Buttons) {
      TextWindowEraseStep(engine_, EraseFor::Picture);
    }
    Message m;
    if (textWait()) {
      // A release still queued ends skip and auto mode, as it would have in a click wait.
      bool released = host_.Peek(m, true, Msg::LButtonUp, Msg::LButtonUp);
      // The Peek stands before the || so that the right release is taken off the queue even when a
      // left one was found.
      released = host_.Peek(m, true, Msg::RButtonUp, Msg::RButtonUp) || released;
      if (released) w_.autoMode = w_.skipMode = 0;
    } else {
      w_.skipMode = 0;
    }
    if (request_.kind == ButtonWaitKind::Selection) host_.Peek(m, true, Msg::Command, Msg::Command);
    DropPendingClicks(engine_);
    while (host_.Peek(m, true, Msg::RButtonUp, Msg::RButtonUp)) {
    }
    PumpNoSleep(engine_);
    // Pumping the remaining messages can set the click flags, so they are cleared last. Otherwise
    // an old click would end the wait at the first Pass.
    w_.leftClicked = w_.rightClicked = 0;
  }

  // Every button's sprite shown on its normal cell, the selection buttons drawn.
  void ShowButtons() {
    bool extended = request_.extra && request_.extra->effectStrings;
    for (int32_t i = 0; i < s_.count; ++i) {
      const ButtonEntry& b = s_.entries[static_cast<size_t>(i)];
      const ButtonKind kind = KindOf(b);
      if (kind == ButtonKind::Extended) extended = true;
      if (kind != ButtonKind::Sprite && kind != ButtonKind::Extended) continue;
      const int32_t n = SpriteOf(b);
      if (n < 0 || n >= kSpriteCount) continue;
      Sprite& sp = engine_.graphics.layers.sprites[static_cast<size_t>(n)];
      // Sprites already visible on cell 0 are left out, which spares a needless redraw.
      if (sp.tag.empty() || (sp.visible && sp.surface.cell == 0)) continue;
      sp.visible = 1;
      sp.surface.cell = 0;
      DirtySprite(engine_, n);
    }
    // Runs after the cells are reset and before ShowDirty, so what it changes is shown in the same
    // step.
    if (extended) RunSpriteString(engine_, s_.defaultEffect);
    ShowDirty(engine_);
    if (request_.drawSelection) {
      for (int32_t i = 0; i < s_.count; ++i) {
        if (KindOf(s_.entries[static_cast<size_t>(i)]) == ButtonKind::Selection) {
          request_.drawSelection(i, false);
        }
      }
    }
  }

  // Returns true so that Pass can record the result and finish in one statement.
  bool End(int32_t result, bool byInput = false) {
    outcome_.result = result;
    outcome_.byInput = byInput;
    return true;
  }

  int32_t WakeIn() {
    const int32_t elapsed = Elapsed();
    int32_t timeout = -1;
    // Keeps the nearest of the moments given, as a distance from now; one already past gives 0. At
    // 400 elapsed, moments 1001 and 700 leave a timeout of 300. Without any moment it stays -1.
    auto until = [&](int32_t at) {
      const int32_t left = at > elapsed ? at - elapsed : 0;
      if (timeout < 0 || left < timeout) timeout = left;
    };
    // Pass tests for strictly more than the limit, so 1001 is the first millisecond at which the
    // save is due. The timer below adds 1 for the same reason, in 64 bits so that INT32_MAX does
    // not overflow.
    if (!saved_) until(kSaveAfterMs + 1);
    if (s_.timer >= 0) {
      // Past the timer a playing voice holds the wait: look again now and then.
      until(elapsed > s_.timer
                ? elapsed + kVoicePollMs
                : static_cast<int32_t>(std::min<int64_t>(int64_t{s_.timer} + 1, INT32_MAX)));
    }
    if (textWait() && request_.autoAdvanceWakeIn) {
      const int32_t at = request_.autoAdvanceWakeIn(elapsed);
      if (at >= 0) until(at);
    }
    if (arrowHeld_) until(static_cast<int32_t>(nextArrowAt_ - start_));
    return timeout;
  }

  // The order of the tests decides which result wins when several apply at once. m is null when
  // the pass was not caused by a message.
  bool Pass(const Message* m) {
    // A change is measured against the modes at the start of the wait, and reported before the
    // skip test below could end a text wait with another result.
    if (s_.keys.skipOff) {
      if (w_.skipMode != startSkip_) return End(kButtonSkipChanged);
      if (w_.autoMode != startAuto_) return End(kButtonAutoChanged);
    }
    if (textWait() && Skipping()) return End(kButtonClickElsewhere);
    const int32_t elapsed = Elapsed();
    if (!saved_ && elapsed > kSaveAfterMs) {
      saved_ = true;
      SavePersistentData(engine_);
    }
    const bool voiceHolds = s_.waitForVoice && (IsVoicePlaying(engine_) || IsWavePlaying(engine_));
    if (s_.timer >= 0 && elapsed > s_.timer && !voiceHolds) {
      SavePersistentData(engine_);
      s_.lastWaitTime = s_.timer;
      timedOut_ = true;
      // With the wheel in use, kButtonTimeout is the result of a positive wheel turn, so a timeout
      // needs its own code.
      return End(engine_.settings.usewheel ? kButtonTimeoutWithWheel : kButtonTimeout);
    }
    if (textWait() && request_.autoAdvanceDue && request_.autoAdvanceDue(elapsed)) {
      return End(kButtonClickElsewhere);
    }
    // The hovered button is brought up to date before the click tests, so a click reports the
    // button at the newest position.
    if (m && m->msg == Msg::MouseMove) {
      const int32_t x = PointX(m->lParam), y = PointY(m->lParam);
      if (LeftArea(y)) {
        if (!engine_.textWindow.buttonWaitKeepsWindow) RestoreScreen();
        return End(kButtonAreaLeft, true);
      }
      Track(x, y);
    }
    if (!host_.KeyDown(vk::kReturn)) enterReleased_ = true;
    if (std::optional<int32_t> code = Keys()) return End(*code);
    const bool held = host_.KeyDown(vk::kLButton);
    const bool downEnds = (s_.down != 0 && s_.down != kButtonDownOffButtons && held) ||
                          (s_.down == kButtonDownOffButtons && held && hovered_.none());
    if (w_.leftClicked || downEnds) {
      // The click is used up here so that it cannot end a following wait too.
      w_.leftClicked = 0;
      return End(HoveredValue(), true);
    }
    if (engine_.settings.usewheel && m && m->msg == Msg::MouseWheel) {
      // The turn is the signed high word of wParam: 0x00780000 gives 120, 0xFF880000 gives -120.
      const int16_t delta = static_cast<int16_t>(m->wParam >> kWheelShift);
      return End(delta > 0 ? kButtonTimeout : kButtonWheelTowards, true);
    }
    if (w_.rightClicked) {
      w_.rightClicked = 0;
      return End(kButtonRightClick, true);
    }
    // Tested last, so a click on the same button is reported as input.
    if (hovered_.entry >= 0 && s_.hoverLow > 0) {
      const int32_t v = s_.entries[static_cast<size_t>(hovered_.entry)].value;
      if (v >= s_.hoverLow && v <= s_.hoverHigh) return End(v);
    }
    return false;
  }

  // An area of 400 is left when y passes 400, an area of -100 when y drops under 100; 0 sets no
  // limit.
  bool LeftArea(int32_t y) const {
    if (s_.area > 0) return y > s_.area;
    if (s_.area < 0) return y < -s_.area;
    return false;
  }

  void RestoreScreen() {
    Graphics& g = engine_.graphics;
    g.screenSurface.BltInto(0, 0, g.screenSurface.width, g.screenSurface.height, g.composeSurface,
                            0, 0);
    PresentScreen(engine_);
  }

  int32_t HoveredValue() const {
    if (hovered_.extra >= 0 && request_.extra) return request_.extra->value(hovered_.extra);
    if (hovered_.entry >= 0) return s_.entries[static_cast<size_t>(hovered_.entry)].value;
    return kButtonClickElsewhere;
  }

  void Track(int32_t x, int32_t y) {
    Hovered now;
    now.entry = ButtonAt(engine_, x, y);
    if (request_.extra) {
      now.extra = request_.extra->at(x, y);
      if (now.extra >= 0) now.entry = -1;
    }
    // Moves within one button stop here and cause no redraw.
    if (now == hovered_) return;
    // The old button is drawn back first, so that where the two overlap the new hover drawing ends
    // up on top.
    Draw(hovered_, false);
    Draw(now, true);
    hovered_ = now;
  }

  void Draw(const Hovered& h, bool on) {
    if (h.extra >= 0) {
      request_.extra->draw(h.extra, on);
    } else if (h.entry >= 0) {
      if (KindOf(s_.entries[static_cast<size_t>(h.entry)]) == ButtonKind::Selection) {
        if (request_.drawSelection) request_.drawSelection(h.entry, on);
      } else {
        HoverButton(engine_, h.entry, on);
      }
    }
  }

  // Waits until the key is let go (at most kKeyReleaseMs unless unbounded) and drops the
  // characters it typed.
  void AwaitRelease(int key, bool unbounded) {
    Message m;
    while (host_.Peek(m, true, Msg::Char, Msg::Char)) {
    }
    // A nested Wait rather than a busy loop. The lambda captures by reference, which holds because
    // the wait finishes inside this call.
    WaitRequest release{.done = [&](const Message*) { return !host_.KeyDown(key); }};
    if (!unbounded) release.deadline = Now() + kKeyReleaseMs;
    Wait(engine_, release);
    while (host_.Peek(m, true, Msg::Char, Msg::Char)) {
    }
  }

  // A requested key pressed: its code, once it is let go.
  std::optional<int32_t> KeyCode(int key, int32_t code, bool unbounded = false) {
    // Looks at the key's present state rather than a message, so a key held since before the wait
    // counts too.
    if (!host_.KeyDown(key)) return std::nullopt;
    AwaitRelease(key, unbounded);
    return code;
  }

  std::optional<int32_t> Keys() {
    const ButtonKeyRequests& k = s_.keys;
    std::optional<int32_t> code;
    // The arrow keys either move the pointer or, when requested, are reported as codes, never
    // both.
    if (!k.cursor) ArrowJumps();
    if ((k.page || k.pageUp) && (code = KeyCode(vk::kPrior, kButtonPageUp))) return code;
    if (k.page && (code = KeyCode(vk::kNext, kButtonPageDown))) return code;
    if (k.insert && (code = KeyCode(vk::kInsert, kButtonInsert))) return code;
    if (k.zxc) {
      const int letters[] = {kLetterZ, kLetterX, kLetterC};
      for (int i = 0; i < 3; ++i) {
        // Codes count downwards: X gives kButtonZ - 1 and C gives kButtonZ - 2. The function and
        // cursor keys below follow the same pattern, so the order of their keys matters.
        if ((code = KeyCode(letters[i], kButtonZ - i))) return code;
      }
    }
    if (k.enter && enterReleased_ && (code = KeyCode(vk::kReturn, kButtonEnter))) return code;
    if (k.tab && (code = KeyCode(vk::kTab, kButtonTab))) return code;
    if (k.function) {
      for (int i = 0; i < kFunctionKeys; ++i) {
        if ((code = KeyCode(vk::kF1 + i, kButtonF1 - i))) return code;
      }
    }
    if (k.cursor) {
      const int keys[] = {vk::kUp, vk::kRight, vk::kDown, vk::kLeft};
      for (int i = 0; i < 4; ++i) {
        if ((code = KeyCode(keys[i], kButtonCursorUp - i))) return code;
      }
    }
    if (engine_.settings.useescspc) {
      if (!s_.spaceIsClick && (code = KeyCode(vk::kSpace, kButtonSpace, true))) return code;
      if (host_.KeyDown(vk::kEscape)) {
        AwaitRelease(vk::kEscape, true);
        // With the pointer over a button and an exit point set, Escape only moves the pointer
        // there and the wait goes on.
        if (!(s_.escOutCursorOn && !hovered_.none())) return kButtonEscape;
        MovePointer(s_.escOutX, s_.escOutY);
      }
    }
    return std::nullopt;
  }

  // Posting the move as well makes Pass update the hovered button without relying on the system to
  // report it.
  void MovePointer(int32_t x, int32_t y) {
    host_.SetCursorPos(x, y);
    host_.Post({Msg::MouseMove, 0, PackPoint(x, y)});
  }

  // Up and Down move the pointer to the previous or next button, repeating while held.
  void ArrowJumps() {
    const bool up = host_.KeyDown(vk::kUp);
    const bool down = host_.KeyDown(vk::kDown);
    arrowHeld_ = up || down;
    if (!arrowHeld_) return;
    if (static_cast<int32_t>(Now() - nextArrowAt_) < 0) return;
    // A held key jumps at most once per interval; WakeIn wakes the wait for the next jump.
    nextArrowAt_ = Now() + kArrowRepeatMs;
    // Up wins when both keys are held.
    const int32_t step = up ? -1 : 1;
    int32_t i = hovered_.entry;
    for (int32_t tried = 0; tried < s_.count; ++tried) {
      // Wraps at both ends: with 4 entries, Up from entry 0 gives (0 - 1 + 4) % 4 = 3. With no
      // entry hovered, Down starts at the first and Up at the last.
      i = i < 0 ? (step > 0 ? 0 : s_.count - 1) : (i + step + s_.count) % s_.count;
      const ButtonEntry& b = s_.entries[static_cast<size_t>(i)];
      // Entries with x or y at 0 or less are passed over, as are masked ones. After count tries
      // without a match the pointer stays put.
      if (b.x <= 0 || b.y <= 0 || b.value <= s_.maskValue) continue;
      int32_t px = b.x + (b.right - b.x) / 2, py = b.y + (b.bottom - b.y) / 2;
      // The middle of a partly transparent button may miss its picture, so a pixel that really
      // hits is used instead; an entry with none is skipped.
      if (s_.transparentTest && !FirstHitPixel(i, px, py)) continue;
      MovePointer(px, py);
      return;
    }
  }

  // The first pixel of entry i, row by row, at which the hit test finds it.
  bool FirstHitPixel(int32_t i, int32_t& px, int32_t& py) {
    const ButtonEntry& b = s_.entries[static_cast<size_t>(i)];
    // right and bottom are inclusive. A pixel where ButtonAt finds another entry does not count
    // for this one.
    for (int32_t y = b.y; y <= b.bottom; ++y) {
      for (int32_t x = b.x; x <= b.right; ++x) {
        if (ButtonAt(engine_, x, y) == i) {
          px = x;
          py = y;
          return true;
        }
      }
    }
    return false;
  }

  Engine& engine_;
  const ButtonWaitRequest& request_;
  Window& w_;
  ButtonState& s_;
  Host& host_;
  ButtonWaitOutcome outcome_;
  Hovered hovered_;
  uint32_t start_ = 0;
  int32_t startSkip_ = 0;
  int32_t startAuto_ = 0;
  bool saved_ = false;
  bool timedOut_ = false;
  bool enterReleased_ = false;
  bool arrowHeld_ = false;
  uint32_t nextArrowAt_ = 0;
};

}  // namespace

// Every wait gets a fresh object, so nothing but the shared engine state carries over to the next.
ButtonWaitOutcome ButtonWait(Engine& engine, const ButtonWaitRequest& request) {
  return ButtonWaitRun(engine, request).Run();
}

}  // namespace mavelt
