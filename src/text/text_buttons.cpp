/*
 * Hit-tests the page's text buttons and runs a button wait on them. PageTextButtons wraps the
 * links held in the text window as callbacks; TextButtonWait hands these to ButtonWait with an
 * automatic deadline, then stores the hovered link and clears the page if input ended the wait.
 */
#include "text/text_buttons.h"

#include "core/engine.h"
#include "graphics/button_wait.h"
#include "text/backlog.h"
#include "text/text_window.h"

namespace mavelt {

int32_t TextButtonAt(const Engine& engine, int32_t x, int32_t y) {
  const TextWindow& t = engine.textWindow;
  int32_t found = -1;
  // The search runs on after a hit, so where cells overlap the later link wins. A cell is pitchX
  // wide, which leaves no dead gap between characters.
  for (size_t i = 0; i < t.links.size(); ++i) {
    for (const LinkCell& c : t.links[i].cells) {
      if (x >= c.x && x < c.x + t.pitchX && y >= c.y && y < c.y + t.fontHeight) {
        found = static_cast<int32_t>(i);
      }
    }
  }
  return found;
}

ExtraButtons PageTextButtons(Engine& engine, bool onlyWhileShown) {
  TextWindow& t = engine.textWindow;
  ExtraButtons links{
      .at =
          [&engine, onlyWhileShown](int32_t x, int32_t y) {
            // Text the wait has erased with the window is no button.
            if (onlyWhileShown && !engine.textWindow.windowVisible) return -1;
            return TextButtonAt(engine, x, y);
          },
      .draw = [&engine](int32_t i, bool hovered) { DrawLink(engine, i, hovered); },
      .value = [&t](int32_t i) { return t.links[static_cast<size_t>(i)].number; },
      .initial = t.hoveredTextButton,
  };
  for (const TextLink& link : t.links) {
    if (!link.action.empty()) links.effectStrings = true;
  }
  return links;
}

int32_t TextButtonWait(Engine& engine) {
  TextWindow& t = engine.textWindow;
  const ExtraButtons links = PageTextButtons(engine, false);
  // Auto mode and the automatic click end the wait as they end a click wait.
  const Window& w = engine.window;
  // A negative autoModeTime counts per cell: -30 after 20 cells gives 600 ms. The result -1 means
  // no deadline.
  auto autoAt = [&]() -> int32_t {
    if (w.autoClickOn) return engine.text.autoClickTime;
    if (!w.autoMode) return -1;
    const int32_t t = engine.text.autoModeTime;
    return t >= 0 ? t : engine.text.lastTextCells * -t;
  };
  const ButtonWaitOutcome out =
      ButtonWait(engine, {.kind = ButtonWaitKind::TextButtons,
                          .extra = &links,
                          .autoAdvanceDue =
                              [&](int32_t elapsed) {
                                const int32_t at = autoAt();
                                return at >= 0 && elapsed >= at;
                              },
                          .autoAdvanceWakeIn = [&](int32_t) { return autoAt(); }});
  // Stored before the early return, so an abandoned wait keeps its hover too.
  t.hoveredTextButton = out.hoveredExtra;
  if (out.abandoned) return kButtonClickElsewhere;
  if (out.byInput) {
    ClearPage(engine);
    CommitPage(engine);
  }
  return out.result;
}

}  // namespace mavelt
