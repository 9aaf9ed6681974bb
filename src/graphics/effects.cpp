#include "graphics/effects.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/engine.h"
#include "core/error_box.h"
#include "core/executor.h"
#include "core/messages.h"
#include "core/reader.h"
#include "graphics/compose.h"
#include "graphics/effect_messages.h"
#include "graphics/effect_steps.h"
#include "graphics/graphics_messages.h"
#include "graphics/image_loader.h"
#include "mavelt/plugin.h"
#include "plugins/exports.h"
#include "plugins/plugin_call.h"
#include "plugins/plugin_loader.h"
#include "ui/wait.h"
#include "ui/window.h"

namespace mavelt {

namespace {

constexpr int32_t kSpeedHalf = 1;
constexpr int32_t kSpeedInstant = 2;
constexpr int32_t kSkipDivisor = 8;
constexpr int32_t kBaseWidth = 640;
constexpr int32_t kBaseHeight = 480;
constexpr int32_t kCombColumnSteps = 48;
constexpr int32_t kCombRowSteps = 42;
constexpr int32_t kPushSteps = 80;
constexpr int32_t kHoldSteps = 10;
constexpr int32_t kMosaicBudgetDivisor = 10;
constexpr char kPluginSeparator = '/';

enum EffectType : int32_t {
  kBlindsRight = 2,
  kBlindsLeft = 3,
  kBlindsDown = 4,
  kBlindsUp = 5,
  kCombRight = 6,
  kCombLeft = 7,
  kCombDown = 8,
  kCombUp = 9,
  kCrossFade = 10,
  kPushFromLeft = 11,
  kPushFromRight = 12,
  kPushFromTop = 13,
  kPushFromBottom = 14,
  kMaskWipe = 15,
  kMosaicOut = 16,
  kMosaicIn = 17,
  kSoftMaskFade = 18,
  kHold = 90,
  kPlugin = 99,
};

bool Skipping(Engine& engine) {
  return engine.window.skipMode || SkipKeyHeld(engine);
}

// A reset, a load or the end of the program is under way: the effect stops where it is.
bool Abandoned(Engine& engine) {
  return WaitAbandonRequested(engine);
}

int32_t Elapsed(Engine& engine, uint32_t since) {
  return static_cast<int32_t>(engine.platform.clock->NowMs() - since);
}

void Sleep(Engine& engine, int64_t ms) {
  if (ms > 0) engine.platform.clock->SleepMs(static_cast<int>(std::min<int64_t>(ms, INT32_MAX)));
}

// Waits, handling messages, until the clock reaches start + ms. False when the effect is
// being abandoned.
bool WaitFor(Engine& engine, uint32_t start, int64_t ms) {
  if (ms <= Elapsed(engine, start)) return !Abandoned(engine);
  const uint32_t at = start + static_cast<uint32_t>(std::min<int64_t>(ms, INT32_MAX));
  return WaitUntil(engine, at) == WaitResult::Completed;
}

// The end of a step with a fixed budget: the window shows the step, one message is handled,
// and the rest of the budget is waited out. False when the effect is being abandoned.
bool FinishStep(Engine& engine, uint32_t start, int64_t budget) {
  PresentWindow(engine);
  PumpNoSleep(engine);
  if (Abandoned(engine)) return false;
  return WaitFor(engine, start, budget);
}

// The fades run a progress value from 1 to `last` over the duration, counted from the fade's
// start, so they take their duration however fast or slow the steps are. A step advances it
// by at least one; when the clock has not reached the next value yet, the step waits until it
// has. Returns `last` + 1 when the effect is being abandoned.
int32_t AdvanceProgress(Engine& engine, uint32_t start, int32_t duration, int32_t current,
                        int32_t last) {
  PumpNoSleep(engine);
  if (Abandoned(engine)) return last + 1;
  if (duration <= 0) return last;
  const int64_t span = last - 1;
  const int64_t t = static_cast<uint32_t>(engine.platform.clock->NowMs() - start);
  int64_t target = 1 + t * span / duration;
  if (target <= current) {
    const int64_t next = int64_t{current} + 1;
    const int64_t due = ((next - 1) * duration + span - 1) / span;
    if (!WaitFor(engine, start, due)) return last + 1;
    target = next;
  }
  return static_cast<int32_t>(std::min<int64_t>(target, last));
}

struct EffectRun {
  Engine& engine;
  Graphics& g;
  EffectArea a;
  int32_t W;
  int32_t H;
  int32_t duration;

  // The compose surface copied to the window at the same place.
  void CopyComposeToWindow(int32_t x, int32_t y, int32_t w, int32_t h) {
    CopySameArea(g.windowSurface, g.composeSurface, x, y, w, h);
  }
  // A fade's step on the window: the rectangle of the surface it draws on. A whole-screen
  // fade hands that surface to the display as it is, saving a copy a step; the window's own
  // picture catches up when the fade stops (ShownDirectly).
  bool shownDirectly = false;
  void ShowStep(const Surface& from) {
    if (a.wholeScreen && engine.platform.display && from.width == W && from.height == H) {
      engine.platform.display->Present(from.pixels.data(), from.width, from.height, from.stride);
      shownDirectly = true;
      return;
    }
    CopyToWindow(from);
    PresentWindow(engine);
  }
  // The fade ends: the window's picture is the last step shown.
  bool FadeEnd(const Surface& from, bool finished) {
    if (shownDirectly) CopySameArea(g.windowSurface, from, 0, 0, W, H);
    return finished;
  }
  void CopyToWindow(const Surface& from) {
    CopySameArea(g.windowSurface, from, a.left, a.top, a.cw, a.ch);
  }

  bool Blinds(bool columns, bool forward) {
    const int64_t budget = duration / kBlindSteps;
    for (int32_t i = 0; i < kBlindSteps; ++i) {
      const uint32_t start = engine.platform.clock->NowMs();
      const int32_t k = forward ? i : kBlindSteps - 1 - i;
      if (columns) {
        BlindColumnsStep(g.windowSurface, g.composeSurface, a, k);
      } else {
        BlindRowsStep(g.windowSurface, g.composeSurface, a, k);
      }
      if (!FinishStep(engine, start, budget)) return false;
    }
    return true;
  }

  bool Comb(bool columns, bool forward) {
    const int32_t last = columns ? CombLastColumn(W) : CombLastRow(H);
    const int64_t budget = columns ? int64_t{W} * duration / kBaseWidth / kCombColumnSteps
                                   : int64_t{H} * duration / kBaseHeight / kCombRowSteps;
    for (int32_t p = forward ? 0 : last; forward ? p <= last : p >= 0;
         p += forward ? kCombAdvance : -kCombAdvance) {
      const uint32_t start = engine.platform.clock->NowMs();
      if (columns) {
        CombColumnsStep(g.windowSurface, g.composeSurface, a, p);
      } else {
        CombRowsStep(g.windowSurface, g.composeSurface, a, p);
      }
      if (!FinishStep(engine, start, budget)) return false;
    }
    return true;
  }

  // The whole window moves by a strip a step while the next strip of the new picture comes in
  // at the edge it moves away from.
  bool Push(int32_t type) {
    const bool across = type == kPushFromLeft || type == kPushFromRight;
    const int64_t budget = across ? int64_t{W} * duration / kBaseWidth / kPushSteps
                                  : int64_t{H} * duration / kBaseHeight / kPushSteps;
    // The strip positions: from the far edge towards 0 for 11 and 13, from 0 upwards for 12
    // and 14.
    const int32_t strip = across ? kPushStripX : kPushStripY;
    const int32_t size = across ? W : H;
    const bool downwards = type == kPushFromLeft || type == kPushFromTop;
    for (int32_t p = downwards ? size - strip : 0; downwards ? p >= 0 : p <= size - strip;
         p += downwards ? -strip : strip) {
      const uint32_t start = engine.platform.clock->NowMs();
      PushStep(g.windowSurface, g.composeSurface, type, p);
      if (!FinishStep(engine, start, budget)) return false;
    }
    return true;
  }

  bool CrossFade() {
    g.workSurface.BltInto(0, 0, W, H, g.screenSurface, 0, 0);
    const uint32_t begin = engine.platform.clock->NowMs();
    int32_t level = duration > 0 ? 1 : kFadeLevels;
    int phase = 0;
    for (;;) {
      CrossFadeStep(g.workSurface, g.composeSurface, g.screenSurface, a,
                    static_cast<uint8_t>(level), phase);
      phase ^= 1;
      ShowStep(g.workSurface);
      if (level >= kFadeLevels) return FadeEnd(g.workSurface, true);
      level = AdvanceProgress(engine, begin, duration, level, kFadeLevels);
      if (level > kFadeLevels) return FadeEnd(g.workSurface, false);
    }
  }

  // The mask picture tiled over the work surface; false (nothing drawn) when it did not load.
  void LoadMask(const std::string& mask) {
    Surface picture;
    LoadImage(engine, picture, mask);
    TileMask(g.workSurface, picture, W, H);
  }

  bool MaskWipe(const std::string& mask) {
    LoadMask(mask);
    const uint32_t begin = engine.platform.clock->NowMs();
    int32_t threshold = 1;
    while (threshold < kFadeLevels) {
      MaskWipeStep(g.screenSurface, g.workSurface, g.composeSurface, a, threshold);
      ShowStep(g.screenSurface);
      threshold = AdvanceProgress(engine, begin, duration, threshold, kFadeLevels);
      if (threshold > kFadeLevels) return FadeEnd(g.screenSurface, false);
    }
    return FadeEnd(g.screenSurface, true);
  }

  bool SoftMaskFade(const std::string& mask) {
    LoadMask(mask);
    Surface old;
    old.Create(W, H, 24);
    old.BltInto(0, 0, W, H, g.screenSurface, 0, 0);
    SoftFadeMask prepared;
    PrepareSoftFade(g.workSurface, a, prepared);
    const uint32_t begin = engine.platform.clock->NowMs();
    int32_t progress = 1;
    while (progress < kSoftFadeProgress) {
      SoftMaskStep(g.screenSurface, old, g.composeSurface, g.workSurface, prepared, a, progress);
      ShowStep(g.screenSurface);
      progress = AdvanceProgress(engine, begin, duration, progress, kSoftFadeProgress);
      if (progress > kSoftFadeProgress) return FadeEnd(g.screenSurface, false);
    }
    return FadeEnd(g.screenSurface, true);
  }

  int64_t MosaicBudget() const {
    const int64_t b = duration / kMosaicBudgetDivisor;
    return W < kMosaicWideScreen ? 2 * b : b;
  }

  bool MosaicOut() {
    g.workSurface.BltInto(0, 0, W, H, g.screenSurface, 0, 0);
    const int32_t largest = MosaicLargestBlock(W);
    for (int32_t b = kMosaicSmallest; b <= largest; b *= 2) {
      const uint32_t start = engine.platform.clock->NowMs();
      MosaicStep(g.screenSurface, g.workSurface, b);
      CopySameArea(g.windowSurface, g.screenSurface, 0, 0, W, H);
      if (!FinishStep(engine, start, MosaicBudget())) return false;
    }
    return true;
  }

  bool MosaicIn() {
    for (int32_t b = MosaicLargestBlock(W); b >= kMosaicSmallest; b /= 2) {
      const uint32_t start = engine.platform.clock->NowMs();
      MosaicStep(g.screenSurface, g.composeSurface, b);
      CopySameArea(g.windowSurface, g.screenSurface, 0, 0, W, H);
      if (!FinishStep(engine, start, MosaicBudget())) return false;
    }
    return true;
  }

  // The old picture stays: the window and the work surface get the screen surface each step
  // while messages are handled.
  bool Hold() {
    const int64_t budget = duration / kHoldSteps;
    for (int32_t i = 0; i < kHoldSteps; ++i) {
      const uint32_t start = engine.platform.clock->NowMs();
      for (int32_t n = 0; n < H; ++n) PumpNoSleep(engine);
      if (Abandoned(engine)) return false;
      CopySameArea(g.windowSurface, g.screenSurface, 0, 0, W, H);
      CopySameArea(g.workSurface, g.screenSurface, 0, 0, W, H);
      PresentWindow(engine);
      if (!WaitFor(engine, start, budget)) return false;
    }
    return true;
  }

  // Types 16 and 90 end here: the blank, then the whole screen is left dirty for the next
  // refresh to show the new picture.
  void EndWithoutCopy() {
    Sleep(engine, g.effectSettings.effectBlank);
    AddDirtyScreen(engine);
  }

  void CommonEnd(int32_t type) {
    CopySameArea(g.screenSurface, g.composeSurface, a.left, a.top, a.cw, a.ch);
    PresentScreenRect(engine, Rect{a.left, a.top, a.right, a.bottom});
    if (type != kEffectInstant) Sleep(engine, g.effectSettings.effectBlank);
  }
};

void RunPluginEffect(Engine& engine, int32_t duration, const std::string& mask, const Rect* rect) {
  Graphics& g = engine.graphics;
  const int32_t W = engine.window.screenWidth, H = engine.window.screenHeight;
  Rect r = rect ? *rect : Rect{0, 0, W - 1, H - 1};
  r.left = std::clamp(r.left, 0, W - 1);
  r.right = std::clamp(r.right, 0, W - 1);
  r.top = std::clamp(r.top, 0, H - 1);
  r.bottom = std::clamp(r.bottom, 0, H - 1);
  if (g.effectSettings.effectSpeed == kSpeedHalf) duration /= 2;
  if (Skipping(engine)) duration /= kSkipDivisor;
  const size_t slash = mask.find(kPluginSeparator);
  const std::string dll = mask.substr(0, slash);
  const std::string params = slash == std::string::npos ? std::string() : mask.substr(slash + 1);
  auto effect = reinterpret_cast<MvltEffectProc>(GetPluginProc(engine, dll, MVLT_EFFECT_ENTRY));
  if (!effect) ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgBadEffectDll);
  MvltDC window = DeviceOf(g.windowSurface);
  MvltDC screen = DeviceOf(g.screenSurface);
  MvltDC compose = DeviceOf(g.composeSurface);
  int32_t bounds[4] = {r.left, r.top, r.right, r.bottom};
  CallPlugin(engine, effect, [&] {
    effect(&window, &screen, &compose, g.screenSurface.pixels.data(),
           g.composeSurface.pixels.data(), bounds, params.c_str(), duration);
  });
  const int32_t w = r.right - r.left + 1, h = r.bottom - r.top + 1;
  CopySameArea(g.screenSurface, g.composeSurface, r.left, r.top, w, h);
  CopySameArea(g.windowSurface, g.screenSurface, r.left, r.top, w, h);
  PresentWindow(engine);
  g.dirtyRect = Rect{};
  Sleep(engine, g.effectSettings.effectBlank);
}

bool KnownType(int32_t type) {
  return (type >= kEffectInstant && type <= kSoftMaskFade) || type == kHold;
}

}  // namespace

void RunEffect(Engine& engine, int32_t type, int32_t duration, const std::string& mask,
               const Rect* rect) {
  Graphics& g = engine.graphics;
  const EffectSettings& settings = g.effectSettings;
  const bool cutBySkip = settings.effectCut && Skipping(engine);
  if (type == kPlugin && settings.effectSpeed != kSpeedInstant && !cutBySkip) {
    RunPluginEffect(engine, duration, mask, rect);
    return;
  }
  if (type == kEffectUndefined) {
    ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgUndefinedEffect);
  }
  if (type == kEffectNone) return;
  const int32_t W = engine.window.screenWidth, H = engine.window.screenHeight;
  Rect r = rect ? *rect : Rect{0, 0, W - 1, H - 1};
  if (type == kMosaicIn) r = Rect{0, 0, W - 1, H - 1};
  g.dirtyRect = Rect{};
  if (settings.effectSpeed == kSpeedHalf) duration /= 2;
  if (settings.effectSpeed == kSpeedInstant) {
    type = kEffectInstant;
  } else if ((type == kMaskWipe || type == kSoftMaskFade) && mask.empty()) {
    ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgEffectNoMask);
  }
  if (Skipping(engine)) {
    if (settings.effectCut) {
      type = kEffectInstant;
    } else {
      duration /= kSkipDivisor;
    }
  }
  // A type-99 effect shown as type 1 (speed 2 or cut by skipping) has been made instant above.
  EffectRun run{engine, g, MakeEffectArea(r, W, H), W, H, duration};
  if (run.a.cw < 1 || run.a.ch < 1) return;
  ChargeStatements(engine,
                   static_cast<uint64_t>(int64_t{run.a.cw} * run.a.ch / kEffectPixelsPerStatement));
  if (!KnownType(type)) {
    ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgBadEffectType);
  }
  bool finished = true;
  switch (type) {
    case kEffectInstant:
      break;
    case kBlindsRight:
    case kBlindsLeft:
      finished = run.Blinds(true, type == kBlindsRight);
      break;
    case kBlindsDown:
    case kBlindsUp:
      finished = run.Blinds(false, type == kBlindsDown);
      break;
    case kCombRight:
    case kCombLeft:
      finished = run.Comb(true, type == kCombRight);
      break;
    case kCombDown:
    case kCombUp:
      finished = run.Comb(false, type == kCombDown);
      break;
    case kCrossFade:
      finished = run.CrossFade();
      break;
    case kPushFromLeft:
    case kPushFromRight:
    case kPushFromTop:
    case kPushFromBottom:
      finished = run.Push(type);
      break;
    case kMaskWipe:
      finished = run.MaskWipe(mask);
      break;
    case kMosaicOut:
      if (run.MosaicOut()) run.EndWithoutCopy();
      return;
    case kMosaicIn:
      finished = run.MosaicIn();
      break;
    case kSoftMaskFade:
      finished = run.SoftMaskFade(mask);
      break;
    case kHold:
      if (run.Hold()) run.EndWithoutCopy();
      return;
    default:
      break;
  }
  if (finished) run.CommonEnd(type);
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
