#include "graphics/effects.h"

#include <algorithm>
#include <cstring>

#include "core/engine.h"
#include "core/error_box.h"
#include "core/messages.h"
#include "core/reader.h"
#include "graphics/compose.h"
#include "graphics/graphics_messages.h"

namespace mavelt {

namespace {

void CopyComposeToScreen(Engine& engine, const Rect& r) {
  Graphics& g = engine.graphics;
  Surface& src = g.composeSurface;
  Surface& dst = g.screenSurface;
  if (src.empty() || dst.empty() || src.bitsPerPixel != 24 || dst.bitsPerPixel != 24) return;
  const int32_t left = std::max(r.left, 0), top = std::max(r.top, 0);
  const int32_t right = std::min({r.right, src.width - 1, dst.width - 1});
  const int32_t bottom = std::min({r.bottom, src.height - 1, dst.height - 1});
  if (left > right || top > bottom) return;
  const size_t bytes = static_cast<size_t>(right - left + 1) * 3;
  for (int32_t y = top; y <= bottom; ++y) std::memcpy(dst.At(left, y), src.At(left, y), bytes);
}

[[noreturn]] void EffectNotAvailable(Engine& engine, int32_t type) {
  std::string what =
      std::string(engine.word, static_cast<size_t>(engine.wordLength)) + " " + std::to_string(type);
  ReportFatalError(engine, text_sjis::kTitleError,
                   FormatText(text_sjis::kFmtNotAvailableYet, {what}));
}

}  // namespace

void RunEffect(Engine& engine, int32_t type, int32_t duration, const std::string& mask,
               const Rect* rect) {
  if (type == kEffectUndefined) {
    ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgUndefinedEffect);
  }
  if (type == kEffectNone) return;
  if (type != kEffectInstant) EffectNotAvailable(engine, type);
  const int32_t W = engine.window.screenWidth, H = engine.window.screenHeight;
  const Rect r = rect ? *rect : Rect{0, 0, W - 1, H - 1};
  engine.graphics.dirtyRect = Rect{};
  // The rectangle cut at the screen's right and bottom edges; nothing to show when empty.
  const Rect cut{r.left, r.top, std::min(r.right, W - 1), std::min(r.bottom, H - 1)};
  if (cut.right < cut.left || cut.bottom < cut.top) return;
  CopyComposeToScreen(engine, cut);
  PresentScreen(engine);
  (void)duration;
  (void)mask;
}

void ReadEffectAndRun(Engine& engine) {
  Graphics& g = engine.graphics;
  const int32_t n = ReadNumber(engine);
  SkipBlanks(engine);
  if (!ReadOptionalComma(engine)) {
    if (n < 0 || n >= kEffectCount) {
      ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgUndefinedEffect);
    }
    if (n == 0) return;
    const EffectDefinition e = g.effects[static_cast<size_t>(n)];
    const Rect dirty = g.dirtyRect;
    ComposeScreen(engine, &dirty);
    RunEffect(engine, e.type, e.duration, e.mask, &dirty);
    return;
  }
  const int32_t duration = ReadNumber(engine);
  std::string mask;
  if (ReadOptionalComma(engine)) {
    mask = ReadStringExpression(engine);
    if (mask.size() > kMaxEffectMask) mask.resize(kMaxEffectMask);
  }
  const Rect dirty = g.dirtyRect;
  ComposeScreen(engine, &dirty);
  RunEffect(engine, n, duration, mask, &dirty);
}

}  // namespace mavelt
