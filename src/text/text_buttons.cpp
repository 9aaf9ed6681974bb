#include "text/text_buttons.h"

#include "core/engine.h"
#include "platform/messages.h"
#include "text/text_window.h"
#include "ui/wait.h"
#include "ui/window.h"

namespace mavelt {

namespace {

constexpr int32_t kClickElsewhere = 0;
constexpr int32_t kRightClick = -1;

// A pending button release before the wait ends skip and auto mode, as a click would.
void DropPendingReleases(Engine& engine) {
  Host& host = *engine.platform.host;
  Window& w = engine.window;
  Message m;
  bool released = false;
  while (host.Peek(m, true, Msg::LButtonUp, Msg::LButtonUp)) released = true;
  while (host.Peek(m, true, Msg::RButtonUp, Msg::RButtonUp)) released = true;
  if (released) w.autoMode = w.skipMode = 0;
}

}  // namespace

int32_t TextButtonAt(const Engine& engine, int32_t x, int32_t y) {
  const TextWindow& t = engine.textWindow;
  int32_t found = -1;
  for (size_t i = 0; i < t.links.size(); ++i) {
    for (const LinkCell& c : t.links[i].cells) {
      if (x >= c.x && x < c.x + t.pitchX && y >= c.y && y < c.y + t.fontHeight) {
        found = static_cast<int32_t>(i);
      }
    }
  }
  return found;
}

int32_t TextButtonWait(Engine& engine) {
  Window& w = engine.window;
  TextWindow& t = engine.textWindow;
  DropPendingReleases(engine);
  DropPendingClicks(engine);
  PumpNoSleep(engine);
  w.leftClicked = w.rightClicked = 0;
  auto skipping = [&] { return (w.skipMode && !w.autoClickOn) || SkipKeyHeld(engine); };
  if (skipping()) return kClickElsewhere;
  int32_t result = kClickElsewhere;
  int32_t hovered = t.hoveredTextButton;
  auto track = [&] {
    int32_t x = 0, y = 0;
    engine.platform.host->CursorPos(x, y);
    const int32_t now = TextButtonAt(engine, x, y);
    if (now == hovered) return;
    if (hovered >= 0) DrawLink(engine, hovered, false);
    if (now >= 0) DrawLink(engine, now, true);
    hovered = now;
  };
  track();
  Wait(engine, {.done = [&](const Message* m) {
         if (m && m->msg == Msg::MouseMove) track();
         if (skipping()) return true;
         if (w.leftClicked) {
           track();
           result = hovered >= 0 ? t.links[static_cast<size_t>(hovered)].number : kClickElsewhere;
           return true;
         }
         if (w.rightClicked) {
           result = kRightClick;
           return true;
         }
         return false;
       }});
  w.leftClicked = w.rightClicked = 0;
  t.hoveredTextButton = hovered;
  return result;
}

}  // namespace mavelt
