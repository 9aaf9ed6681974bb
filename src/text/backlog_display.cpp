// The backlog display: one stored page at a time, drawn in the backlog colour over the text
// window with its text left out, with an up and a down control (two pictures or two sprites)
// to step to older and newer pages. It runs inside the one wait routine until the player leaves
// it, or a reset or a load abandons it.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "base/chars.h"
#include "core/engine.h"
#include "graphics/blt.h"
#include "graphics/compose.h"
#include "graphics/effects.h"
#include "graphics/sprites.h"
#include "text/backlog.h"
#include "text/glyph.h"
#include "text/text_window.h"
#include "text/writer_kinsoku.h"
#include "ui/wait.h"
#include "ui/window.h"

namespace mavelt {

namespace {

// Holding a page key steps at most once in this many milliseconds.
constexpr uint32_t kKeyRepeatMs = 125;
// The wheel movement sits in the high 16 bits of wParam.
constexpr int32_t kWheelShift = 16;
// In bytes, not characters; Walk cuts a longer reading to this before it is drawn.
constexpr size_t kMaxRubyReading = 99;

// Where Walk stands inside a `(base/reading)` group: base cells are drawn as they come, reading
// cells are passed over and drawn together at the closing bracket.
enum class RubyPart { None, Base, Reading };

// Which control the pointer is over.
constexpr int32_t kOverNone = 0;
// The two values double as page steps: Pass adds the hovered value to index_, so they must stay 1
// and -1.
constexpr int32_t kOverUp = 1;     // an older page
constexpr int32_t kOverDown = -1;  // a newer page

// Lives for one showing of the backlog. Run waits, Pass turns input into a new index_, and Turn
// redraws through ShowPage, which lets Walk set the text and DrawControls lay the controls over
// it. The text goes straight onto the screen surface, so whatever composes the screen again must
// come before Walk.
class BacklogDisplay {
 public:
  explicit BacklogDisplay(Engine& engine)
      : engine_(engine), b_(engine.text.backlog), t_(engine.textWindow), w_(engine.window) {
    rw_ = RubyCellWidth(t_);
    rh_ = RubyCellHeight(t_);
  }

  // True when the player left the display; false when it was abandoned.
  bool Run() {
    ShowPage();
    // A click made before the first page stood on the screen must not turn it or close it.
    DropPendingClicks(engine_);
    bool leave = false;
    auto done = [&](const Message* handled) {
      leave = Pass(handled);
      return leave;
    };
    // Milliseconds until a held page key is due again, or -1 when no repeat is running. The extra
    // 1 matches PageKeys, which wants the time to be strictly past: with repeatAt_ 1125 and the
    // clock at 1100 this gives 26, and at 1126 the key is due.
    auto wakeIn = [&]() -> int32_t {
      if (!PageKeyHeld() || repeatAt_ == 0) return -1;
      const int32_t left = static_cast<int32_t>(repeatAt_ - Now());
      return left >= 0 ? left + 1 : 0;
    };
    // An abandoned wait skips Leave, so the screen is not redrawn here; only the flag is cleared.
    if (Wait(engine_, {.done = done, .wakeIn = wakeIn}) == WaitResult::Abandoned || !leave) {
      t_.backlogShown = 0;
      return false;
    }
    Leave();
    return true;
  }

 private:
  uint32_t Now() { return engine_.platform.clock->NowMs(); }
  int32_t Count() const { return static_cast<int32_t>(b_.backlogPages.size()); }
  // Pages count back from the newest, which is 1, so a larger index is an older page.
  bool OlderExists() const { return index_ + 1 <= Count(); }
  bool NewerExists() const { return index_ > 1; }
  bool Held(int key) { return KeyState(engine_, key) != 0; }
  bool PageKeyHeld() {
    return Held(vk::kNext) || Held(vk::kDown) || Held(vk::kPrior) || Held(vk::kUp);
  }

  // One pass of the input loop; true when the display is to be left.
  bool Pass(const Message* m) {
    if (m && m->msg == Msg::MouseMove) Hover(PointX(m->lParam), PointY(m->lParam));
    if (m && m->msg == Msg::MouseWheel) {
      // The cast to 16 bits keeps the sign: a high half of 0xFF88 becomes -120, a turn towards
      // newer pages.
      const int32_t delta = static_cast<int16_t>(m->wParam >> kWheelShift);
      if (delta > 0 && OlderExists()) {
        Turn(index_ + 1);
      } else if (delta <= 0 && NewerExists()) {
        Turn(index_ - 1);
      }
    } else {
      // Keys are polled on each pass that is not a wheel message, including passes woken without
      // one, which is what makes a held key repeat.
      PageKeys();
    }
    // The click is consumed here. Over a control it steps one page; anywhere else it leaves the
    // display.
    if (w_.leftClicked) {
      w_.leftClicked = 0;
      if (hovered_ == kOverNone) return true;
      Turn(index_ + hovered_);
    }
    if (w_.rightClicked || Held(vk::kEscape)) {
      // Waits for Escape to be released, so that the same press is not still held when the code
      // after the display looks at the keys.
      if (Held(vk::kEscape))
        Wait(engine_, {.done = [this](const Message*) { return !Held(vk::kEscape); }});
      w_.rightClicked = 0;
      return true;
    }
    return false;
  }

  void PageKeys() {
    const bool newer = Held(vk::kNext) || Held(vk::kDown);
    const bool older = Held(vk::kPrior) || Held(vk::kUp);
    // Letting go of the keys clears the timer, so the next press turns the page at once instead of
    // waiting out the rest of the interval.
    if (!newer && !older) {
      repeatAt_ = 0;
      return;
    }
    const uint32_t now = Now();
    // The signed difference stays right when the millisecond counter wraps past zero; comparing
    // the two values directly would not.
    const bool due = repeatAt_ == 0 || static_cast<int32_t>(now - repeatAt_) > 0;
    if (!due) return;
    if (newer) {
      // On the newest page Page Down holds the keys: Page Up is not looked at.
      if (NewerExists()) {
        Turn(index_ - 1);
        // Counted from before the page was drawn, so drawing time is part of the 125 ms.
        repeatAt_ = now + kKeyRepeatMs;
      }
    } else if (OlderExists()) {
      Turn(index_ + 1);
      repeatAt_ = now + kKeyRepeatMs;
    }
  }

  void Turn(int32_t index) {
    // The inner max keeps the upper bound at 1 or more, as std::clamp needs a lower bound that
    // does not exceed the upper one.
    index_ = std::clamp(index, 1, std::max(Count(), 1));
    if (!b_.backlogVoice.empty()) PlaySystemSound(engine_, b_.backlogVoice, false);
    // These pixels belong to the page being left; restoring them later would paint pieces of it
    // over the new one.
    saved_.clear();
    ShowPage();
    // A click made while the page was drawn does not count.
    DropPendingClicks(engine_);
  }

  // The page: the window without its text, the page's text in the backlog colour, the controls.
  void ShowPage() {
    const std::string text = GetPageText(engine_, index_);
    // With reserved reading rows, the space is made only for a page that contains a `(`; otherwise
    // the ruby setting alone decides.
    ruby_ = t_.rubyReserve ? text.find('(') != std::string::npos : t_.rubyOn != 0;
    if (t_.vertical) {
      // Vertical text runs from the rightmost column to the left, so the pen starts at the last
      // column.
      x_ = t_.textLeft + (t_.textColumns - 1) * t_.pitchX;
      if (ruby_) x_ += t_.fontWidth - t_.pitchX;
      y_ = t_.textTop;
    } else {
      x_ = t_.textLeft;
      y_ = t_.textTop;
      if (ruby_) {
        // The first row moves down by the line spacing, and by a reading's height too when rows
        // are reserved, to leave room for readings above it.
        y_ += t_.pitchY - t_.fontHeight;
        if (t_.rubyReserve) y_ += rh_;
      }
    }
    const int32_t W = engine_.window.screenWidth, H = engine_.window.screenHeight;
    // Clamped to the screen, since the window's corners may lie outside it. Walk skips cells that
    // fall outside this area.
    clip_ = Rect{std::clamp(t_.windowX1, 0, W - 1), std::clamp(t_.windowY1, 0, H - 1),
                 std::clamp(t_.windowX2, 0, W - 1), std::clamp(t_.windowY2, 0, H - 1)};
    if (first_) EraseWindow(engine_);
    t_.windowVisible = 1;
    ComposeScreen(engine_, nullptr);
    const Rect shown{clip_.left, clip_.top, clip_.right + 2, clip_.bottom + 2};
    // Only the first page comes in with the window's own effect; turning pages is instant.
    if (first_) {
      RunEffect(engine_, t_.windowEffect, t_.windowEffectTime, t_.windowEffectImage, &shown);
    } else {
      RunEffect(engine_, kEffectInstant, 0, {}, &shown);
    }
    first_ = false;
    Walk(text);
    // The control under the pointer is found as soon as input is read.
    if (!engine_.settings.modeKanade) {
      int px = 0, py = 0;
      engine_.platform.host->CursorPos(px, py);
      engine_.platform.host->Post({Msg::MouseMove, 0, PackPoint(px, py)});
    }
    // Comes after the text, so that the areas saved under the pictures contain the text they
    // cover.
    DrawControls();
  }

  // A new line: the pen to the start of the next one.
  void NewLine(bool wrapped) {
    if (t_.vertical) {
      y_ = t_.textTop;
      x_ -= t_.pitchX;
    } else {
      x_ = t_.textLeft;
      y_ += t_.pitchY;
      // Only a line broken for lack of room adds the reading row; a recorded line feed moves by
      // the pitch alone.
      if (wrapped && t_.rubyReserve && ruby_) y_ += rh_;
    }
  }

  void Walk(const std::string& text) {
    const bool english = engine_.interp.modes.english != 0;
    const WriterState& ws = engine_.text.writer;
    auto at = [&](size_t p) -> unsigned char {
      return p < text.size() ? static_cast<unsigned char>(text[p]) : 0;
    };
    bool wrapped = false;
    RubyPart part = RubyPart::None;
    size_t open = 0, readingStart = 0;
    int32_t rubyX = 0, rubyY = 0, extra = 0, span = 0;
    const int32_t pitch = t_.vertical ? t_.pitchY : t_.pitchX;
    size_t i = 0;
    while (i < text.size()) {
      const unsigned char c = at(i);
      if (c == '\0') break;
      // Checked only where a cell starts, because the byte of `\` can also be the second byte of a
      // Shift-JIS character.
      if (c == '\n' || c == '\\') {
        // A line feed straight after an automatic break is swallowed. Otherwise a line that
        // exactly fills its row would be followed by an empty one.
        if (wrapped) {
          wrapped = false;
        } else {
          NewLine(false);
        }
        ++i;
        continue;
      }
      if (!english && (c == '(' || c == '/' || c == ')')) {
        if (c == '(' && part == RubyPart::None) {
          open = i;
          // Called before the pen is noted, because it may move the pen to a new line and the
          // reading must start there.
          RubyOpen(text, i, extra);
          rubyX = x_;
          rubyY = y_;
          // Half of the surplus goes before the base and half after it at the closing bracket,
          // which centres the base under a wider reading.
          if (t_.vertical) {
            y_ += extra / 2;
          } else {
            x_ += extra / 2;
          }
          part = RubyPart::Base;
          span = 0;
        } else if (c == '/' && part == RubyPart::Base) {
          span = static_cast<int32_t>(i - open) * pitch / 2 + extra;
          part = RubyPart::Reading;
          readingStart = i + 1;
        } else if (c == ')' && part != RubyPart::None) {
          // A group without `/` has no reading: the start is set to the bracket itself, the
          // reading comes out empty and only the base is drawn.
          if (part == RubyPart::Base) {
            span = static_cast<int32_t>(i - open) * pitch / 2 + extra;
            readingStart = i;
          }
          std::string_view reading(text.data() + readingStart, i - readingStart);
          if (reading.size() > kMaxRubyReading) reading = reading.substr(0, kMaxRubyReading);
          if (!reading.empty()) {
            RenderRuby(engine_, reading, rubyX, rubyY, span, rw_, rh_, b_.backlogColor, false);
            PresentScreen(engine_);
          }
          if (t_.vertical) {
            y_ += extra / 2;
          } else {
            x_ += extra / 2;
          }
          part = RubyPart::None;
        }
        ++i;
        continue;
      }
      if (part == RubyPart::Reading) {
        i += 2;
        continue;
      }
      // The pen does not advance for a skipped cell, so once it is past the right or bottom edge
      // the following cells are skipped too, until a line feed moves it.
      if (x_ + t_.pitchX < clip_.left || y_ + t_.pitchY < clip_.top || x_ > clip_.right ||
          y_ > clip_.bottom) {
        i += 2;
        continue;
      }
      const unsigned char second = at(i + 1);
      // A last cell without its second byte ends the page rather than being drawn from half a
      // character.
      if (second == '\0') break;
      DrawCell(c, second);
      if (t_.vertical) {
        y_ += t_.pitchY;
      } else {
        x_ += t_.pitchX;
      }
      wrapped = false;
      i += 2;
      const Lookahead ahead = ScanAhead(text, i, english, ws.noLineEnd);
      const int k = CharactersKeptTogether(ahead, ws.noLineStart, ws.noLineEnd, ws.kinsokuOff != 0);
      // Breaks when the next cell and k more would not all fit. With textLeft 0, 20 columns and
      // pitch 26 the last cell starts at 494: a pen at 494 stays on the line for k = 0 but breaks
      // for k = 1, as 520 > 494.
      const bool full = t_.vertical
                            ? y_ + k * t_.pitchY > t_.textTop + (t_.textLines - 1) * t_.pitchY
                            : x_ + k * t_.pitchX > t_.textLeft + (t_.textColumns - 1) * t_.pitchX;
      if (full) {
        NewLine(true);
        wrapped = true;
      }
    }
  }

  // `(`: base and reading measured as the writer does; the line is broken first when they do
  // not fit. extra: the width a reading wider than its base adds.
  void RubyOpen(const std::string& t, size_t open, int32_t& extra) {
    auto u = [&](size_t p) -> unsigned char {
      return p < t.size() ? static_cast<unsigned char>(t[p]) : 0;
    };
    size_t slash = open + 1;
    while (slash < t.size() && t[slash] != '/' && t[slash] != ')')
      slash += IsSjisLead(u(slash)) && u(slash + 1) ? 2 : 1;
    size_t close = slash;
    while (close < t.size() && t[close] != ')')
      close += IsSjisLead(u(close)) && u(close + 1) ? 2 : 1;
    // Cells are two bytes each. For two base cells and three reading cells with `(` at 0, the
    // slash is at 5 and the bracket at 12, giving (5 - 0 - 1) / 2 = 2 and (12 - 5 - 1) / 2 = 3.
    const int32_t base = static_cast<int32_t>((slash - open - 1) / 2);
    const int32_t reading =
        u(slash) == '/' ? static_cast<int32_t>((std::min(close, t.size()) - slash - 1) / 2) : 0;
    extra = 0;
    if (t_.vertical) {
      // Vertical text measures the surplus along the column and does not break the line here.
      extra = std::max(reading * rh_ - base * t_.fontHeight, 0);
      return;
    }
    const int32_t right = t_.textLeft + t_.textColumns * t_.pitchX;
    const int32_t readingWidth = reading * rw_;
    if (readingWidth <= base * t_.pitchX) {
      // One cell beyond the base must stay free. With a right edge of 520 and pitch 26, a base of
      // two cells breaks from x_ = 442 on, since 442 + 78 = 520.
      if (right <= x_ + (base + 1) * t_.pitchX) NewLine(true);
    } else {
      // Five reading cells of 13 over two base cells of font width 24 give 65 - 48 = 17.
      extra = readingWidth - base * t_.fontWidth;
      if (right <= x_ + t_.pitchX + readingWidth) NewLine(true);
    }
  }

  // One cell straight into the screen surface in the backlog colour, shown at once; the text
  // mask and layer keep the page in progress.
  void DrawCell(unsigned char first, unsigned char second) {
    // A leading `@` selects the Windows face whose glyphs are turned for vertical writing.
    const std::string face = t_.vertical ? "@" + t_.pageFontFace : t_.pageFontFace;
    RasteriseCell(engine_, face, t_.fontWidth, t_.fontHeight, t_.fontWidth, t_.fontHeight,
                  t_.textBold != 0, t_.textBold != 0, first, second, coverage_);
    GlyphPaint paint;
    // The casts keep the low byte of each shift: 0xFFFF40 gives red 255, green 255 and blue 64.
    paint.red = static_cast<uint8_t>(b_.backlogColor >> 16);
    paint.green = static_cast<uint8_t>(b_.backlogColor >> 8);
    paint.blue = static_cast<uint8_t>(b_.backlogColor);
    paint.shadow = !t_.textShadow      ? GlyphShadow::None
                   : t_.shadowOffsetOn ? GlyphShadow::Offset
                                       : GlyphShadow::Simple;
    paint.dx = t_.shadowDX;
    paint.dy = t_.shadowDY;
    const int32_t W = engine_.window.screenWidth, H = engine_.window.screenHeight;
    BlendCoverage(engine_.graphics.screenSurface, Rect{0, 0, W - 1, H - 1}, coverage_.data(),
                  t_.fontWidth, t_.fontHeight, x_, y_, paint);
    Rect cell{x_, y_, x_ + t_.fontWidth, y_ + t_.fontHeight};
    if (paint.shadow == GlyphShadow::Offset) {
      // The presented area grows only on the side the shadow falls: an offset of -2 moves the left
      // edge by 2 and leaves the right one.
      cell.left += std::min(t_.shadowDX, 0);
      cell.right += std::max(t_.shadowDX, 0);
      cell.top += std::min(t_.shadowDY, 0);
      cell.bottom += std::max(t_.shadowDY, 0);
    }
    PresentScreenRect(engine_, cell);
  }

  // --- Controls ---

  struct SavedArea {
    Surface pixels;
    int32_t x = 0;
    int32_t y = 0;
  };

  Sprite* ControlSprite(int32_t n) {
    // kNoBacklogSprite is -1 and ends here, so callers treat a null sprite as no control.
    if (n < 0 || n >= kSpriteCount) return nullptr;
    return &engine_.graphics.layers.sprites[static_cast<size_t>(n)];
  }

  void SaveArea(int32_t x, int32_t y, int32_t w, int32_t h) {
    SavedArea area;
    area.x = x;
    area.y = y;
    area.pixels.CreateBlank(std::max(w, 0), std::max(h, 0));
    area.pixels.BltInto(0, 0, w, h, engine_.graphics.screenSurface, x, y);
    saved_.push_back(std::move(area));
  }

  void RestoreAreas() {
    for (SavedArea& a : saved_) {
      engine_.graphics.screenSurface.BltInto(a.x, a.y, a.pixels.width, a.pixels.height, a.pixels, 0,
                                             0);
      PresentScreenRect(engine_,
                        Rect{a.x, a.y, a.x + a.pixels.width - 1, a.y + a.pixels.height - 1});
    }
    saved_.clear();
  }

  void DrawButton(Surface& picture, int32_t x, int32_t y) {
    if (picture.empty()) return;
    BltCell(engine_, picture, engine_.graphics.screenSurface, nullptr, x, y);
    PresentScreenRect(engine_, Rect{x, y, x + picture.CellWidth() - 1, y + picture.height - 1});
  }

  void DrawControls() {
    // A control that has no page left to go to loses its hover. After stepping up to the oldest
    // page, another click in the same place therefore leaves the display.
    if (hovered_ == kOverUp && !OlderExists()) hovered_ = kOverNone;
    if (hovered_ == kOverDown && !NewerExists()) hovered_ = kOverNone;
    if (b_.backlogSpriteMode) {
      UpdateSprite(b_.backlogUpSprite, OlderExists(), hovered_ == kOverUp);
      UpdateSprite(b_.backlogDownSprite, NewerExists(), hovered_ == kOverDown);
      return;
    }
    // The size of this one picture sets the place and the saved area of both controls, whichever
    // picture is drawn.
    Surface& up = b_.backlogButtons[kUpHighlighted];
    const int32_t w = up.CellWidth(), h = up.height;
    const int32_t x = t_.windowX2 - w;
    saved_.clear();
    // Both areas are saved before either picture is drawn, even for a control that stays hidden.
    SaveArea(x, t_.windowY1, w, h);
    SaveArea(x, t_.windowY2 - h, w, h);
    if (OlderExists()) {
      DrawButton(b_.backlogButtons[hovered_ == kOverUp ? kUpHighlighted : kUpNormal], x,
                 t_.windowY1);
    }
    if (NewerExists()) {
      DrawButton(b_.backlogButtons[hovered_ == kOverDown ? kDownHighlighted : kDownNormal], x,
                 t_.windowY2 - h);
    }
  }

  // A control sprite shown while its page exists, in cell 1 while the pointer is over it.
  void UpdateSprite(int32_t n, bool shown, bool over) {
    Sprite* s = ControlSprite(n);
    if (!s) return;
    s->visible = shown ? 1 : 0;
    s->surface.cell = over ? 1 : 0;
    DirtySprite(engine_, n);
    const int32_t visible = t_.windowVisible;
    t_.windowVisible = 1;
    const Rect dirty = engine_.graphics.dirtyRect;
    ComposeScreen(engine_, &dirty);
    RunEffect(engine_, kEffectInstant, 0, {}, &dirty);
    t_.windowVisible = visible;
  }

  bool OverSprite(int32_t n, int32_t x, int32_t y) {
    const Sprite* s = ControlSprite(n);
    if (!s) return false;
    // The edges count as inside here, while the picture test in Hover excludes them.
    return s->x <= x && x <= s->x + s->surface.CellWidth() && s->y <= y &&
           y <= s->y + s->surface.height;
  }

  void Hover(int32_t x, int32_t y) {
    bool up = false, down = false;
    if (b_.backlogSpriteMode) {
      up = OlderExists() && OverSprite(b_.backlogUpSprite, x, y);
      down = NewerExists() && OverSprite(b_.backlogDownSprite, x, y);
    } else {
      const Surface& upPicture = b_.backlogButtons[kUpNormal];
      const Surface& downPicture = b_.backlogButtons[kDownNormal];
      const int32_t wU = upPicture.CellWidth(), hU = upPicture.height;
      const int32_t wD = downPicture.CellWidth(), hD = downPicture.height;
      // Strict on all sides: with windowX2 600 and a picture 24 wide, x hits from 577 to 599.
      up = OlderExists() && t_.windowX2 - wU < x && x < t_.windowX2 && t_.windowY1 < y &&
           y < t_.windowY1 + hU;
      down = NewerExists() && t_.windowX2 - wD < x && x < t_.windowX2 && t_.windowY2 - hD < y &&
             y < t_.windowY2;
    }
    // The down control wins where both areas overlap.
    const int32_t over = down ? kOverDown : up ? kOverUp : kOverNone;
    if (over == hovered_) return;
    hovered_ = over;
    // The old pictures must go before DrawControls saves the areas again, or they would be saved
    // as background.
    if (!b_.backlogSpriteMode) RestoreAreas();
    DrawControls();
  }

  // The display ends: the page in progress comes back with the window effect.
  void Leave() {
    // Cleared before the screen is composed, so that the page in progress is drawn and not the
    // backlog's view.
    t_.backlogShown = 0;
    EraseWindow(engine_);
    t_.windowVisible = 1;
    if (b_.backlogSpriteMode) {
      // Hidden before composing, so that the controls are not part of the restored screen.
      for (int32_t n : {b_.backlogUpSprite, b_.backlogDownSprite}) {
        if (Sprite* s = ControlSprite(n)) s->visible = 0;
      }
    }
    ComposeScreen(engine_, nullptr);
    RunEffect(engine_, t_.windowEffect, t_.windowEffectTime, t_.windowEffectImage, nullptr);
  }

  Engine& engine_;
  Backlog& b_;
  TextWindow& t_;
  Window& w_;
  int32_t rw_ = 0;
  int32_t rh_ = 0;
  // Page shown, counted back from the newest, which is 1.
  int32_t index_ = 1;
  int32_t hovered_ = kOverNone;
  bool first_ = true;
  // Clock time after which a held page key turns again; 0 means no key is being repeated.
  uint32_t repeatAt_ = 0;
  bool ruby_ = false;
  // The pen: top left corner of the next cell, in screen pixels.
  int32_t x_ = 0;
  int32_t y_ = 0;
  Rect clip_;
  std::vector<uint8_t> coverage_;
  // Screen pixels under the control pictures; not used for sprite controls.
  std::vector<SavedArea> saved_;
};

}  // namespace

bool ShowBacklog(Engine& engine) {
  TextWindow& t = engine.textWindow;
  t.backlogShown = 1;
  // With no pages the display is never built, so its starting index of 1 always names a stored
  // page. The warning sound plays if one is set.
  if (engine.text.backlog.backlogPages.empty()) {
    const std::string& warn = engine.text.selection.menuVoices[kMenuWarn];
    if (!warn.empty()) PlaySystemSound(engine, warn, false);
    t.backlogShown = 0;
    return false;
  }
  return BacklogDisplay(engine).Run();
}

}  // namespace mavelt
