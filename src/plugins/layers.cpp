/*
 * Binds plug-in entry points to numbered layer slots and calls them when the engine starts, draws,
 * waits or ends. The shared state is the layer table in engine.plugins: CmdSetlayer fills a slot,
 * and the functions after it test the entry they need before calling it through CallPlugin.
 * Drawing and timers skip a slot without that entry, while CmdLayermessage reports a fatal error.
 * RunLayerTimers and LayerTimerDueMs pick their slots by the same tests, so the predicted wait
 * matches the pass that follows.
 */
#include "plugins/layers.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "base/chars.h"
#include "core/engine.h"
#include "core/error_box.h"
#include "core/messages.h"
#include "core/reader.h"
#include "graphics/compose.h"
#include "graphics/effects.h"
#include "plugins/plugin_call.h"
#include "plugins/plugin_loader.h"
#include "plugins/plugin_messages.h"

namespace mavelt {

namespace {

constexpr char kPluginSeparator = '/';

// The cast checks nothing, so Proc must be the function type that belongs to the entry name. A
// missing entry comes out as null.
template <typename Proc>
Proc Entry(Engine& engine, const std::string& dll, const char* name) {
  return reinterpret_cast<Proc>(GetPluginProc(engine, dll, name));
}

LayerSlot* SlotOf(Engine& engine, int32_t n) {
  if (n < 0 || n >= kLayerSlots) return nullptr;
  return &engine.plugins.layerTable[static_cast<size_t>(n)];
}

// For slot numbers given by a script, where a bad one is a fatal error; SlotOf instead returns
// null for callers that skip it.
LayerSlot& CheckedSlot(Engine& engine, int32_t n) {
  LayerSlot* slot = SlotOf(engine, n);
  if (!slot) ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgBadLayerNumber);
  return *slot;
}

// The slot a visible `*n` sprite shows, or null (not such a sprite, or no such slot).
LayerSlot* ShownSlot(Engine& engine, const Sprite& sp) {
  if (!sp.visible || sp.tag.empty() || sp.tag[0] != '*') return nullptr;
  size_t at = 1;
  // Digits start behind the asterisk: `*12` gives slot 12, while `*32` is past the last slot and
  // gives null.
  return SlotOf(engine, ReadDecimalDigits(sp.tag, at, Overflow::Saturate));
}

// The positive interval also keeps its value in the cast to unsigned in RunLayerTimers.
bool TimerRuns(const LayerSlot& slot) {
  return slot.timer && slot.interval > 0;
}

// Unsigned subtraction stays right when the millisecond clock wraps: from 0xFFFFFFF0 to 0x10 it
// gives 32.
uint32_t SinceLastTimer(const LayerSlot& slot, uint32_t now) {
  return now - slot.lastTimerTime;
}

}  // namespace

void CmdSetlayer(Engine& engine) {
  const int32_t n = ReadNumber(engine);
  ReadComma(engine);
  const int32_t interval = ReadNumber(engine);
  ReadComma(engine);
  const std::string text = ReadStringExpression(engine);
  LayerSlot& slot = CheckedSlot(engine, n);
  // Only the first separator splits: "a.dll/x/y" gives "a.dll" and the parameters "x/y". Without
  // one, the whole text is the name and the parameters are empty.
  const size_t cut = text.find(kPluginSeparator);
  const std::string dll = text.substr(0, cut);
  slot.interval = interval;
  slot.parameterText = cut == std::string::npos ? std::string() : text.substr(cut + 1);
  // All five entries are overwritten, so none of an earlier binding remains; an empty plug-in name
  // sets them all to null.
  slot.initialize = Entry<MvltLayerInitializeProc>(engine, dll, MVLT_LAYER_INITIALIZE_ENTRY);
  slot.finalize = Entry<MvltLayerFinalizeProc>(engine, dll, MVLT_LAYER_FINALIZE_ENTRY);
  slot.timer = Entry<MvltLayerTimerProc>(engine, dll, MVLT_LAYER_TIMER_ENTRY);
  slot.draw = Entry<MvltLayerDrawProc>(engine, dll, MVLT_LAYER_DRAW_ENTRY);
  slot.message = Entry<MvltLayerMessageProc>(engine, dll, MVLT_LAYER_MESSAGE_ENTRY);
}

void CmdLayermessage(Engine& engine) {
  const int32_t n = ReadNumber(engine);
  ReadComma(engine);
  const std::string text = ReadStringExpression(engine);
  LayerSlot& slot = CheckedSlot(engine, n);
  if (!slot.message)
    ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgLayerHasNoMessage);
  Interpreter& in = engine.interp;
  // The plug-in receives the previous result and text and may change both in place. The buffer
  // starts zeroed and the copy leaves its last byte alone, so the text is terminated even when
  // cut.
  std::array<char, MVLT_RETURN_TEXT_SIZE> resultText{};
  std::memcpy(resultText.data(), in.lastResultText.data(),
              std::min(in.lastResultText.size(), resultText.size() - 1));
  int32_t result = in.lastResult;
  const int32_t redraw = CallPlugin(
      engine, slot.message, [&] { return slot.message(text.c_str(), &result, resultText.data()); });
  in.lastResult = result;
  // The bounded length copes with a plug-in that left no terminator.
  in.lastResultText.assign(resultText.data(), strnlen(resultText.data(), resultText.size() - 1));
  if (redraw) AddDirtyScreen(engine);
}

void InitializeLayers(Engine& engine) {
  for (LayerSlot& slot : engine.plugins.layerTable) {
    if (!slot.initialize) continue;
    CallPlugin(engine, slot.initialize, [&] { slot.initialize(slot.parameterText.c_str()); });
  }
}

void FinalizeLayers(Engine& engine) {
  for (LayerSlot& slot : engine.plugins.layerTable) {
    if (!slot.finalize) continue;
    CallPlugin(engine, slot.finalize, [&] { slot.finalize(); });
  }
}

void DrawLayer(Engine& engine, int32_t n, const Rect& area) {
  LayerSlot* slot = SlotOf(engine, n);
  if (!slot || !slot->draw) return;
  Surface& compose = engine.graphics.composeSurface;
  // The plug-in gets its own copy in left, top, right, bottom order, so writing to it cannot alter
  // the caller's area.
  int32_t rect[4] = {area.left, area.top, area.right, area.bottom};
  CallPlugin(engine, slot->draw, [&] { slot->draw(compose.pixels.data(), rect); });
  compose.PixelsChanged();
}

void RunLayerTimers(Engine& engine) {
  bool redraw = false;
  for (const Sprite& sp : engine.graphics.layers.sprites) {
    LayerSlot* slot = ShownSlot(engine, sp);
    if (!slot || !TimerRuns(*slot)) continue;
    const uint32_t now = engine.platform.clock->NowMs();
    if (SinceLastTimer(*slot, now) <= static_cast<uint32_t>(slot->interval)) continue;
    // Set before the call, so the interval counts from the start of the timer, not its end.
    slot->lastTimerTime = now;
    if (CallPlugin(engine, slot->timer, [&] { return slot->timer(); })) {
      AddDirtyScreen(engine);
      redraw = true;
    }
  }
  // One composition after the loop serves every timer that asked for a redraw.
  if (!redraw) return;
  const Rect dirty = engine.graphics.dirtyRect;
  ComposeScreen(engine, &dirty);
  RunEffect(engine, kEffectInstant, 0, {}, &dirty);
}

// With an interval of 100 and 40 ms elapsed the result is 61; with 250 elapsed the difference is
// -149 and becomes 0. The 64-bit arithmetic keeps that difference signed.
int32_t LayerTimerDueMs(Engine& engine) {
  const uint32_t now = engine.platform.clock->NowMs();
  int64_t best = -1;
  for (const Sprite& sp : engine.graphics.layers.sprites) {
    const LayerSlot* slot = ShownSlot(engine, sp);
    if (!slot || !TimerRuns(*slot)) continue;
    // Due once more than the interval has passed.
    const int64_t due =
        std::max<int64_t>(0, int64_t{slot->interval} + 1 - SinceLastTimer(*slot, now));
    if (best < 0 || due < best) best = due;
  }
  return static_cast<int32_t>(best);
}

}  // namespace mavelt
