// The click-wait cursor: shown at the pen (or at a fixed place) while a click or page wait
// runs, animated through the frames of its picture, and taken away with what was under it put
// back.

#include <algorithm>

#include "core/engine.h"
#include "graphics/blt.h"
#include "graphics/image_loader.h"
#include "text/text_window.h"
#include "text/text_window_messages.h"

namespace mavelt {

namespace {

// Animation modes of an image tag.
constexpr int32_t kAnimLoop = 0;
// Any mode other than these two makes TickClickCursor run the frames back and forth.
constexpr int32_t kAnimOnce = 1;

// An interval of -1 means that each cell has its own duration; a cell without an entry gets 0.
// With no durations at all the -1 is returned, and TickClickCursor raises it to 0.
int32_t FrameDelay(const Surface& s) {
  if (s.animInterval == -1 && !s.cellDurations.empty()) {
    const size_t i = static_cast<size_t>(std::clamp(s.cell, 0, s.cellCount - 1));
    return i < s.cellDurations.size() ? s.cellDurations[i] : 0;
  }
  return s.animInterval;
}

Surface* ShownCursor(Engine& engine) {
  TextWindow& t = engine.textWindow;
  // cursorShown is 0 for none, otherwise the waitCursor index plus 1.
  if (t.cursorShown == 0) return nullptr;
  Surface& s = t.waitCursor[static_cast<size_t>(t.cursorShown - 1)].surface;
  return s.empty() || s.CellWidth() <= 0 ? nullptr : &s;
}

// Puts the saved screen back under the cursor.
void RestoreUnderCursor(Engine& engine) {
  // Relies on cursorX and cursorY being unchanged since the save. It changes the surface only;
  // presenting is up to the caller.
  TextWindow& t = engine.textWindow;
  if (t.cursorSaved.empty()) return;
  engine.graphics.screenSurface.BltInto(t.cursorX, t.cursorY, t.cursorSaved.width,
                                        t.cursorSaved.height, t.cursorSaved, 0, 0);
}

void DrawCursorFrame(Engine& engine, Surface& s) {
  TextWindow& t = engine.textWindow;
  BltCell(engine, s, engine.graphics.screenSurface, nullptr, t.cursorX, t.cursorY);
  PresentScreen(engine);
}

}  // namespace

void ResetClickCursors(Engine& engine) {
  TextWindow& t = engine.textWindow;
  const std::string_view defaults[2] = {text_sjis::kDefaultClickCursor,
                                        text_sjis::kDefaultPageCursor};
  // defaults has two entries, so waitCursor must not be longer.
  for (size_t i = 0; i < t.waitCursor.size(); ++i) {
    WaitCursor& c = t.waitCursor[i];
    c.image = std::string(defaults[i]);
    c.relative = 1;
    c.offsetX = c.offsetY = 0;
    c.surface.Reset();
    // The guard lasts to the end of this pass, so it covers the load below.
    ToleratingMissingPictures tolerate(engine);
    LoadImage(engine, c.surface, c.image);
  }
  t.cursorShown = 0;
  t.cursorSaved.Release();
}

void ShowClickCursor(Engine& engine, int32_t page, int32_t penX, int32_t penY) {
  TextWindow& t = engine.textWindow;
  // A cursor still on the screen must go first, or it would be saved as background.
  if (t.cursorShown != 0) HideClickCursor(engine);
  const size_t n = page ? 1 : 0;
  WaitCursor& c = t.waitCursor[n];
  // Set even when the picture is missing: ShownCursor then gives null and HideClickCursor merely
  // clears the state.
  t.cursorShown = static_cast<int32_t>(n) + 1;
  t.cursorX = c.relative ? penX + c.offsetX : c.offsetX;
  t.cursorY = c.relative ? penY + c.offsetY : c.offsetY;
  Surface* s = ShownCursor(engine);
  if (!s) return;
  // The screen under one frame (and a pixel more each way) is kept to put back later.
  const int32_t w = s->CellWidth() + 1, h = s->height + 1;
  t.cursorSaved.CreateBlank(w, h);
  t.cursorSaved.BltInto(0, 0, w, h, engine.graphics.screenSurface, t.cursorX, t.cursorY);
  s->cell = 0;
  t.cursorFrame = 0;
  t.cursorStep = 1;
  t.cursorChangedAt = engine.platform.clock->NowMs();
  DrawCursorFrame(engine, *s);
}

// Moves the animation on when it is due and returns the milliseconds until the next call is
// useful, or -1 when there is nothing to wait for.
int32_t TickClickCursor(Engine& engine) {
  TextWindow& t = engine.textWindow;
  Surface* s = ShownCursor(engine);
  if (!s || s->cellCount <= 1) return -1;
  const int32_t delay = std::max(FrameDelay(*s), 0);
  if (delay >= kNoAnimation) return -1;
  const uint32_t now = engine.platform.clock->NowMs();
  const int32_t since = static_cast<int32_t>(now - t.cursorChangedAt);
  // A frame changes only after its delay has passed: delay 100 and 40 elapsed give 61.
  if (since <= delay) return delay - since + 1;
  int32_t next = t.cursorFrame + t.cursorStep;
  bool draw = true;
  if (next < 0 || next >= s->cellCount) {
    if (s->animMode == kAnimLoop) {
      next = 0;
    } else if (s->animMode == kAnimOnce) {
      next = s->cellCount - 1;
      draw = false;
    } else {
      // Turns round without repeating the end frame: with 3 cells, frame 2 and step 1, next is 3,
      // the step becomes -1 and next becomes 1.
      t.cursorStep = -t.cursorStep;
      next = std::clamp(t.cursorFrame + t.cursorStep, 0, s->cellCount - 1);
    }
  }
  t.cursorChangedAt = now;
  if (!draw) return -1;
  t.cursorFrame = next;
  s->cell = next;
  // Takes the old frame away first, or it would show through transparent parts of the new one.
  RestoreUnderCursor(engine);
  DrawCursorFrame(engine, *s);
  // s->cell has changed by now, so this is the new frame's own delay.
  return std::max(FrameDelay(*s), 0) + 1;
}

void HideClickCursor(Engine& engine) {
  TextWindow& t = engine.textWindow;
  if (t.cursorShown == 0) return;
  if (ShownCursor(engine)) {
    RestoreUnderCursor(engine);
    PresentScreen(engine);
  }
  // Released only after the restore above has used it.
  t.cursorSaved.Release();
  t.cursorShown = 0;
}

}  // namespace mavelt
