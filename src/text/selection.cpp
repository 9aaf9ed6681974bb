/*
 * Runs one list of choices from first drawing to result, either in the text window's cells or,
 * when a menu layout is given, centred in screen pixels. RunList lays the choices out, drops
 * leftover input, then gives Wait two callbacks: Pass handles messages and keys, WakeIn times the
 * repeat of a held arrow key. Arrow keys do not set the highlight themselves; they move the
 * pointer and post a mouse move, which Pass handles like a real one. A click takes whatever is
 * highlighted.
 */
#include "text/selection.h"

#include <algorithm>

#include "audio/audio.h"
#include "core/engine.h"
#include "platform/messages.h"
#include "text/backlog.h"
#include "text/text_window.h"
#include "ui/wait.h"
#include "ui/window.h"

namespace mavelt {

namespace {

constexpr int32_t kArrowStepMs = 125;
constexpr int32_t kRightClickSubroutine = 2;  // `rgosub`'s right-click mode
constexpr int32_t kWaitKindSelection = 2;
constexpr int32_t kWheelShift = 16;

void PlayVoice(Engine& engine, const std::string& name) {
  if (!name.empty()) PlaySystemSound(engine, name, false);
}

class ListRun {
 public:
  ListRun(Engine& engine, const std::vector<std::string>& texts, int32_t column, int32_t line,
          const MenuListLayout* menu)
      : engine_(engine),
        sel_(engine.text.selection),
        t_(engine.textWindow),
        w_(engine.window),
        host_(*engine.platform.host),
        texts_(texts),
        column_(column),
        firstLine_(line),
        menu_(menu) {}

  int32_t Run() {
    sel_.menuMode = menu_ ? 1 : 0;
    const int32_t result = RunList();
    sel_.menuMode = 0;
    return result;
  }

 private:
  int32_t count() const { return static_cast<int32_t>(texts_.size()); }
  uint32_t onColor() const { return menu_ ? sel_.menuOnColor : sel_.selectOnColor; }
  uint32_t offColor() const { return menu_ ? sel_.menuOffColor : sel_.selectOffColor; }
  const std::string& overVoice() const {
    return menu_ ? sel_.menuVoices[kMenuOver] : sel_.selectOverVoice;
  }

  int32_t RunList() {
    PlayVoice(engine_, menu_ ? sel_.menuVoices[kMenuOpen] : sel_.selectOpenVoice);
    engine_.interp.waitInterrupted = 0;
    w_.skipMode = 0;
    if (!menu_) ShowWindowIfHidden(engine_);
    Layout();
    DrawAll();
    Message m;
    // A button release or character queued before the list appeared must not act on it, so both
    // are drained and the click flags cleared before the wait begins.
    while (host_.Peek(m, true, Msg::LButtonUp, Msg::LButtonUp)) {
    }
    while (host_.Peek(m, true, Msg::Char, Msg::Char)) {
    }
    w_.leftClicked = w_.rightClicked = 0;
    // The posted move lights a choice that already lies under a pointer at rest.
    if (!engine_.settings.modeKanade) {
      int32_t x = 0, y = 0;
      host_.CursorPos(x, y);
      host_.Post({Msg::MouseMove, 0, PackPoint(x, y)});
    }
    const WaitResult r = Wait(engine_, {.done = [this](const Message* m) { return Pass(m); },
                                        .wakeIn = [this] { return WakeIn(); }});
    // Tested before taken_, so a reset gives 0 even after a click; the caller cannot tell this
    // from the first choice and has to check for a reset itself.
    if (w_.resetRequest) return 0;
    if (r == WaitResult::Abandoned || taken_ < 0) return -1;
    PlayVoice(engine_, menu_ ? sel_.menuVoices[kMenuClick] : sel_.selectClickVoice);
    DrawChoice(taken_, false);
    return taken_;
  }

  // Where each choice starts (selection mode: its first line; menu mode: its pixel row).
  void Layout() {
    widestCells_ = 0;
    int32_t widestBytes = 0;
    for (const std::string& s : texts_) {
      widestBytes = std::max(widestBytes, static_cast<int32_t>(s.size()));
    }
    widestCells_ = widestBytes / 2;
    // The extra entry is the end of the last choice, which ChoiceAt reads as starts_[at + 1].
    starts_.assign(texts_.size() + 1, 0);
    if (menu_) {
      const int32_t sw = w_.screenWidth, sh = w_.screenHeight;
      // A quarter of cell width times bytes is half the row: 10 bytes at 24 pixels give 60, so on
      // a screen 640 wide the menu spans 260 to 380.
      const int32_t half = menu_->cellWidth * widestBytes / 4;
      // Too wide or too long a menu starts at pixel 1 and runs off the screen: a pixel
      // position must stay positive for the string renderer.
      menuLeft_ = std::max(sw / 2 - half, 1);
      menuRight_ = sw / 2 + half;
      for (int32_t i = 0; i <= count(); ++i) {
        starts_[static_cast<size_t>(i)] =
            std::max(sh / 2 - (count() / 2 - i) * menu_->lineHeight, 1);
      }
      return;
    }
    int32_t line = firstLine_;
    for (int32_t i = 0; i < count(); ++i) {
      starts_[static_cast<size_t>(i)] = line;
      int32_t x = column_, y = line;
      // y is passed by reference, and where DrawString leaves it is where the next choice starts,
      // so a text may take several lines.
      DrawString(engine_, texts_[static_cast<size_t>(i)], x, y, offColor());
      line = y;
    }
    starts_[texts_.size()] = line;
  }

  void DrawAll() {
    // Selection mode drew the choices while laying them out.
    if (!menu_) return;
    for (int32_t i = 0; i < count(); ++i) DrawChoice(i, false);
  }

  void DrawChoice(int32_t i, bool on) {
    if (i < 0 || i >= count()) return;
    int32_t x = column_, y = starts_[static_cast<size_t>(i)];
    if (menu_) {
      // Negative values mark pixels, not cells; 0 has no negative, hence the minimum of 1 in
      // Layout.
      x = -menuLeft_;
      y = -y;
    }
    DrawString(engine_, texts_[static_cast<size_t>(i)], x, y, on ? onColor() : offColor());
  }

  // Index of the choice under pixel (x, y), or -1.
  int32_t ChoiceAt(int32_t x, int32_t y) const {
    for (int32_t i = 0; i < count(); ++i) {
      const auto at = static_cast<size_t>(i);
      if (menu_) {
        const int32_t top = starts_[at];
        if (x >= menuLeft_ && x <= menuRight_ && y >= top && y < top + menu_->lineHeight) return i;
        continue;
      }
      const int64_t left = int64_t{t_.textLeft} + column_;
      const int64_t right = t_.textLeft + (int64_t{column_} + widestCells_) * t_.pitchX;
      // A choice reaches down to the start of the next: with textTop 40, pitchY 30 and starts 2
      // and 4 it covers pixels 100 to 159.
      const int64_t top = t_.textTop + int64_t{starts_[at]} * t_.pitchY;
      const int64_t bottom = t_.textTop + int64_t{starts_[at + 1]} * t_.pitchY;
      if (x > left && x <= right && y >= top && y < bottom) return i;
    }
    return -1;
  }

  void Highlight(int32_t now) {
    if (now == highlighted_) return;
    if (now >= 0) PlayVoice(engine_, overVoice());
    DrawChoice(highlighted_, false);
    DrawChoice(now, true);
    highlighted_ = now;
  }

  int32_t WakeIn() const {
    if (!arrowHeld_) return -1;
    const int32_t since = static_cast<int32_t>(engine_.platform.clock->NowMs() - lastStep_);
    return since >= kArrowStepMs ? 0 : kArrowStepMs - since;
  }

  // Up and Down move the pointer onto the previous or next choice, one step per interval.
  void ArrowKeys() {
    const bool up = KeyState(engine_, vk::kUp) != 0;
    const bool down = KeyState(engine_, vk::kDown) != 0;
    arrowHeld_ = (up || down) && count() > 0;
    if (!arrowHeld_) return;
    const uint32_t now = engine_.platform.clock->NowMs();
    // stepped_ lets the first press through, as lastStep_ holds no real time yet. It stays set, so
    // releasing and pressing again does not beat the interval.
    if (stepped_ && static_cast<int32_t>(now - lastStep_) < kArrowStepMs) return;
    stepped_ = true;
    lastStep_ = now;
    // Wraps at both ends: of 3 choices, Up from the first or from none gives 2, Down from the last
    // or from none gives 0.
    int32_t target = 0;
    if (up) {
      target = highlighted_ <= 0 ? count() - 1 : highlighted_ - 1;
    } else {
      target = highlighted_ < 0 || highlighted_ + 1 >= count() ? 0 : highlighted_ + 1;
    }
    const auto at = static_cast<size_t>(target);
    const int32_t x = menu_ ? menuLeft_ + 1 : t_.textLeft + column_ + 1;
    const int32_t y = menu_ ? starts_[at] : t_.textTop + starts_[at] * t_.pitchY;
    host_.SetCursorPos(x, y);
    host_.Post({Msg::MouseMove, 0, PackPoint(x, y)});
  }

  void AwaitEscapeRelease() {
    // Pass tests whether the key is down, not whether it was just pressed, so without this wait
    // one long press could act on several passes.
    if (!KeyState(engine_, vk::kEscape)) return;
    Wait(engine_, {.done = [this](const Message*) { return KeyState(engine_, vk::kEscape) == 0; }});
  }

  bool Pass(const Message* m) {
    ArrowKeys();
    if (m && m->msg == Msg::MouseMove) Highlight(ChoiceAt(PointX(m->lParam), PointY(m->lParam)));
    if (w_.leftClicked) {
      // Cleared even when nothing is highlighted, or the click would take the next choice the
      // pointer reached.
      w_.leftClicked = 0;
      if (highlighted_ >= 0) {
        taken_ = highlighted_;
        return true;
      }
    }
    // The high word of wParam is the signed wheel turn: 0x0078 is 120 and opens the backlog,
    // 0xFF88 is -120 and does not.
    if (!menu_ && m && m->msg == Msg::MouseWheel &&
        static_cast<int16_t>(m->wParam >> kWheelShift) > 0) {
      engine_.interp.waitKind = kWaitKindSelection;
      ShowBacklog(engine_);
    }
    if (w_.rightClicked || KeyState(engine_, vk::kEscape)) {
      AwaitEscapeRelease();
      w_.rightClicked = 0;
      DrawChoice(highlighted_, false);
      highlighted_ = -1;
      if (menu_) {
        PlayVoice(engine_, sel_.menuVoices[kMenuCancel]);
        return true;
      }
      engine_.interp.waitKind = kWaitKindSelection;
      if (auto action = engine_.text.waits.rightClickAction) action(engine_);
      // Any of these ends the list with taken_ still -1, so CmdSelect makes no jump of its own.
      if (engine_.interp.rightClickMode == kRightClickSubroutine ||
          engine_.interp.rmenuResetPending || w_.gameLoaded) {
        return true;
      }
      // Back from the menu: the list is shown again.
      for (int32_t i = 0; i < count(); ++i) DrawChoice(i, false);
    }
    return false;
  }

  Engine& engine_;
  SelectionState& sel_;
  TextWindow& t_;
  Window& w_;
  Host& host_;
  const std::vector<std::string>& texts_;
  int32_t column_;
  int32_t firstLine_;
  const MenuListLayout* menu_;
  std::vector<int32_t> starts_;
  int32_t widestCells_ = 0;
  int32_t menuLeft_ = 0;
  int32_t menuRight_ = 0;
  int32_t highlighted_ = -1;
  int32_t taken_ = -1;
  bool arrowHeld_ = false;
  bool stepped_ = false;
  uint32_t lastStep_ = 0;
};

}  // namespace

int32_t RunList(Engine& engine, const std::vector<std::string>& texts, int32_t column, int32_t line,
                const MenuListLayout* menu) {
  // texts is held by reference and starts_ is sized from it once, so the caller must keep it alive
  // and its length unchanged until this returns.
  return ListRun(engine, texts, column, line, menu).Run();
}

}  // namespace mavelt
