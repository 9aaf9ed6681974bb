/*
 * Runs a menu of text entries until one is taken or the menu is cancelled. RunMenuScreen builds a
 * ScreenRun, which draws the entries and then waits, with Pass looking at each message and
 * deciding whether to end. Mouse and keyboard share one path: step keys move the pointer and post
 * a mouse move, and that message changes the highlight. Taking an entry always uses the
 * highlighted one. The free functions give menu screens their text drawing, centring, colour and
 * sounds.
 */
#include "sysmenu/menu_screen.h"

#include <algorithm>

#include "audio/audio.h"
#include "core/engine.h"
#include "platform/messages.h"
#include "text/text_window.h"
#include "ui/wait.h"
#include "ui/window.h"

namespace mavelt {

namespace {

constexpr int32_t kKeyStepMs = 125;
constexpr uint32_t kEnterCharacter = 13;

// State of one menu run. It keeps references to the engine and the screen description, so both
// must outlive it.
class ScreenRun {
 public:
  ScreenRun(Engine& engine, const MenuScreen& screen)
      : engine_(engine),
        screen_(screen),
        sel_(engine.text.selection),
        w_(engine.window),
        host_(*engine.platform.host) {}

  int32_t Run() {
    for (int32_t i = 0; i < count(); ++i) Draw(i, false);
    const WaitResult r = Wait(engine_, {.done = [this](const Message* m) { return Pass(m); },
                                        .wakeIn = [this] { return WakeIn(); }});
    // The clicks that ended the screen are not the game's.
    w_.leftClicked = w_.rightClicked = 0;
    // An abandoned wait gives the same -1 as a cancel, so callers cannot tell them apart.
    if (r == WaitResult::Abandoned) return -1;
    return taken_;
  }

 private:
  int32_t count() const { return static_cast<int32_t>(screen_.entries.size()); }

  void Draw(int32_t i, bool on) {
    // Lets Highlight pass -1 for "no entry" without a check of its own.
    if (i < 0 || i >= count()) return;
    const MenuEntry& e = screen_.entries[static_cast<size_t>(i)];
    DrawMenuText(engine_, e.text, e.x, e.y, on ? sel_.menuOnColor : e.color);
  }

  int32_t EntryAt(int32_t x, int32_t y) const {
    for (int32_t i = 0; i < count(); ++i) {
      const Rect& h = screen_.entries[static_cast<size_t>(i)].hit;
      // Right and bottom edges are outside, so touching entries do not share a pixel. Where
      // entries overlap, the first one wins.
      if (x >= h.left && x < h.right && y >= h.top && y < h.bottom) return i;
    }
    return -1;
  }

  void Highlight(int32_t now) {
    // Moves within the same entry stop here, so its sound plays once on entering.
    if (now == highlighted_) return;
    if (now >= 0) PlayMenuVoice(engine_, sel_.menuVoices[kMenuOver]);
    Draw(highlighted_, false);
    Draw(now, true);
    highlighted_ = now;
  }

  bool AnyHeld(const int (&keys)[2]) const {
    for (int k : keys) {
      // A key of 0 marks an unused slot.
      if (k && KeyState(engine_, k)) return true;
    }
    return false;
  }

  int32_t WakeIn() const {
    if (!keyHeld_) return -1;
    const int32_t since = static_cast<int32_t>(engine_.platform.clock->NowMs() - lastStep_);
    // Time left until the next step: 50 ms after the last one, 75 remain.
    return since >= kKeyStepMs ? 0 : kKeyStepMs - since;
  }

  // The step keys move the pointer onto the previous or next entry (wrapping), one step per
  // interval while held; the highlight follows through the mouse move.
  void StepKeys() {
    const bool back = AnyHeld(screen_.previousKeys);
    const bool on = AnyHeld(screen_.nextKeys);
    keyHeld_ = (back || on) && count() > 0;
    if (!keyHeld_) return;
    const uint32_t now = engine_.platform.clock->NowMs();
    // stepped_ lets the first step happen at once. It is never cleared, so releasing and pressing
    // again within the interval does not step faster.
    if (stepped_ && static_cast<int32_t>(now - lastStep_) < kKeyStepMs) return;
    stepped_ = true;
    lastStep_ = now;
    int32_t target = 0;
    if (back) {
      // With nothing highlighted (-1), stepping back starts at the last entry and stepping on at
      // the first. If both directions are held, back wins.
      target = highlighted_ <= 0 ? count() - 1 : highlighted_ - 1;
    } else {
      target = highlighted_ < 0 || highlighted_ + 1 >= count() ? 0 : highlighted_ + 1;
    }
    const Rect& h = screen_.entries[static_cast<size_t>(target)].hit;
    // The point must lie inside the entry's hit rectangle, because EntryAt looks it up again when
    // the posted move arrives.
    host_.SetCursorPos(h.left + 1, h.top);
    host_.Post({Msg::MouseMove, 0, PackPoint(h.left + 1, h.top)});
  }

  // Without this wait, an escape key still held down would also cancel a menu screen opened
  // straight afterwards.
  void AwaitEscapeRelease() {
    if (!KeyState(engine_, vk::kEscape)) return;
    Wait(engine_, {.done = [this](const Message*) { return KeyState(engine_, vk::kEscape) == 0; }});
  }

  bool Pass(const Message* m) {
    StepKeys();
    // Comes before the take test, which looks at the highlight and not at the position of the
    // click.
    if (m && m->msg == Msg::MouseMove) Highlight(EntryAt(PointX(m->lParam), PointY(m->lParam)));
    const bool take =
        m && (m->msg == Msg::LButtonUp || (m->msg == Msg::Char && m->wParam == kEnterCharacter));
    if (take && highlighted_ >= 0) {
      w_.leftClicked = 0;
      // A refused entry plays the warning and leaves the menu running.
      if (screen_.takeable && !screen_.takeable(highlighted_)) {
        PlayMenuVoice(engine_, sel_.menuVoices[kMenuWarn]);
      } else {
        if (screen_.takeVoice) PlayMenuVoice(engine_, screen_.takeVoice(highlighted_));
        Draw(highlighted_, false);
        taken_ = highlighted_;
        return true;
      }
    }
    // Escape is tested by key state, so it also works on a pass without a message.
    if ((m && m->msg == Msg::RButtonUp) || KeyState(engine_, vk::kEscape)) {
      AwaitEscapeRelease();
      PlayMenuVoice(engine_, sel_.menuVoices[kMenuCancel]);
      Draw(highlighted_, false);
      taken_ = -1;
      return true;
    }
    return false;
  }

  Engine& engine_;
  const MenuScreen& screen_;
  SelectionState& sel_;
  Window& w_;
  Host& host_;
  int32_t highlighted_ = -1;
  int32_t taken_ = -1;
  bool keyHeld_ = false;
  bool stepped_ = false;
  uint32_t lastStep_ = 0;
};

}  // namespace

void BeginMenuScreen(Engine& engine) {
  ClearTextLayers(engine);
  engine.sysmenu.menuBackgroundDrawn = 0;
}

int32_t MenuCentredX(const Engine& engine, size_t bytes) {
  // Two bytes fill one pitch, so half the text's width is bytes * pitchX / 4. On a 640-pixel
  // screen, 8 bytes at pitch 26 start at 320 - 52 = 268.
  const int64_t x = engine.window.screenWidth / 2 -
                    static_cast<int64_t>(bytes) * engine.sysmenu.menuFont.pitchX / 4;
  return static_cast<int32_t>(std::clamp<int64_t>(x, 1, engine.window.screenWidth));
}

void DrawMenuText(Engine& engine, std::string_view text, int32_t x, int32_t y, uint32_t color) {
  // Negative coordinates are pixels for the string renderer.
  int32_t px = -std::max(x, 1), py = -std::max(y, 1);
  DrawString(engine, text, px, py, color);
}

uint32_t TextColour(const Engine& engine) {
  const TextWindow& t = engine.textWindow;
  // Packs as 0xRRGGBB: 255, 128, 0 gives 0xFF8000. The masks keep a component from spilling into
  // its neighbour.
  return static_cast<uint32_t>(t.textRed & 0xFF) << 16 |
         static_cast<uint32_t>(t.textGreen & 0xFF) << 8 | static_cast<uint32_t>(t.textBlue & 0xFF);
}

void PlayMenuVoice(Engine& engine, const std::string& name) {
  // An empty name means that no sound is set for this event.
  if (!name.empty()) PlaySystemSound(engine, name, false);
}

int32_t RunMenuScreen(Engine& engine, const MenuScreen& screen) {
  return ScreenRun(engine, screen).Run();
}

}  // namespace mavelt
