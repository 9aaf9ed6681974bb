/*
 * Builds a two-entry menu screen below the question and turns the index that RunMenuScreen returns
 * into an Answer. The push order ties the parts together: entry 0 is yes and entry 1 is no, and
 * both the voice callback and the final switch rely on it. The screen runs to its end inside the
 * function, so the callback's references to locals stay valid.
 */
#include "sysmenu/question.h"

#include <algorithm>

#include "core/engine.h"
#include "sysmenu/menu_screen.h"
#include "sysmenu/sysmenu_messages.h"

namespace mavelt {

namespace {

// Each answer's pointer area is three cells wide; "はい" with its trailing space and "いいえ"
// both fill three.
constexpr int32_t kAnswerCells = 3;
// Where the answers stand, in menu pitches from the middle of the screen.
constexpr int32_t kYesOffsetCells = -4;
// Yes covers pitches -4 up to -1 and no covers 2 up to 5, so three pitches separate the pointer
// areas.
constexpr int32_t kNoOffsetCells = 2;

}  // namespace

Answer AskQuestion(Engine& engine, std::string_view question) {
  BeginMenuScreen(engine);
  engine.window.skipMode = 0;
  const SystemMenuState& m = engine.sysmenu;
  const int32_t pitchX = m.menuFont.pitchX, pitchY = m.menuFont.pitchY;
  const int32_t sw = engine.window.screenWidth, sh = engine.window.screenHeight;
  DrawMenuText(engine, question, MenuCentredX(engine, question.size()), sh / 2 - pitchY,
               TextColour(engine));
  SelectionState& sel = engine.text.selection;
  PlayMenuVoice(engine, sel.menuVoices[kMenuOpen]);

  MenuScreen screen;
  const int32_t y = std::max(sh / 2 + pitchY, 1);
  const int32_t lineHeight = engine.textWindow.pitchY;
  const std::string_view texts[2] = {sysmenu_sjis::kAnswerYes, sysmenu_sjis::kAnswerNo};
  const int32_t xs[2] = {sw / 2 + kYesOffsetCells * pitchX, sw / 2 + kNoOffsetCells * pitchX};
  for (int i = 0; i < 2; ++i) {
    MenuEntry e;
    e.text = std::string(texts[i]);
    e.x = std::max(xs[i], 1);
    e.y = y;
    e.hit = Rect{e.x, y, e.x + kAnswerCells * pitchX, y + lineHeight};
    e.color = sel.menuOffColor;
    screen.entries.push_back(std::move(e));
  }
  screen.previousKeys[0] = vk::kLeft;
  screen.previousKeys[1] = vk::kUp;
  screen.nextKeys[0] = vk::kRight;
  screen.nextKeys[1] = vk::kDown;
  screen.takeVoice = [&](int32_t i) -> const std::string& {
    return sel.menuVoices[i == 0 ? kMenuYes : kMenuNo];
  };
  // A result of -1 stands for a cancel and for a screen cut short alike, so both become Cancel.
  switch (RunMenuScreen(engine, screen)) {
    case 0:
      return Answer::Yes;
    case 1:
      return Answer::No;
    default:
      return Answer::Cancel;
  }
}

}  // namespace mavelt
