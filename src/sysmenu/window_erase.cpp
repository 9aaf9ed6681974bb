/*
 * Hides the text window with the window's own effect, waits for a click or a key, and brings the
 * window back the same way. For each change, windowVisible and the chips are switched before the
 * screen is composed. Clicks and queued button messages are dropped on both sides of the wait, so
 * that an old click does not end it and the ending click goes no further.
 */
#include "sysmenu/window_erase.h"

#include "core/engine.h"
#include "graphics/compose.h"
#include "graphics/effects.h"
#include "text/text_window.h"
#include "ui/wait.h"
#include "ui/window.h"

namespace mavelt {

namespace {

void ComposeWithWindowEffect(Engine& engine) {
  const TextWindow& t = engine.textWindow;
  AddDirtyScreen(engine);
  const Rect dirty = engine.graphics.dirtyRect;
  ComposeScreen(engine, &dirty);
  RunEffect(engine, t.windowEffect, t.windowEffectTime, t.windowEffectImage, &dirty);
}

void DropPendingButtons(Engine& engine, bool presses) {
  Host& host = *engine.platform.host;
  Message m;
  while (host.Peek(m, true, Msg::LButtonUp, Msg::LButtonUp)) {
  }
  while (presses && host.Peek(m, true, Msg::LButtonDown, Msg::LButtonDown)) {
  }
}

}  // namespace

void HideWindowUntilClick(Engine& engine) {
  TextWindow& t = engine.textWindow;
  Window& w = engine.window;
  if (!t.windowShown) return;
  t.windowVisible = 0;
  SetWindowChips(engine, false);
  ComposeWithWindowEffect(engine);
  DropPendingButtons(engine, true);
  w.leftClicked = w.rightClicked = 0;
  auto held = [&](int key) { return KeyState(engine, key) != 0; };
  const WaitResult r =
      Wait(engine, {.done = [&](const Message*) {
             return w.leftClicked || w.rightClicked || held(vk::kSpace) || held(vk::kEscape);
           }});
  // Waits until Space and Escape are both up, so the key press that ended the first wait is over
  // before the window returns.
  if (r == WaitResult::Completed) {
    Wait(engine, {.done = [&](const Message*) { return !held(vk::kSpace) && !held(vk::kEscape); }});
  }
  w.leftClicked = w.rightClicked = 0;
  t.windowVisible = 1;
  DropPendingButtons(engine, false);
  SetWindowChips(engine, true);
  ComposeWithWindowEffect(engine);
}

}  // namespace mavelt
