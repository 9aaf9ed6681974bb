#include "text/text_window.h"

#include "core/engine.h"

namespace mavelt {

TextWindow::TextWindow() = default;

int32_t RubyCellWidth(const TextWindow& t) {
  return t.rubyWidth == kRubyHalfCell ? t.fontWidth / 2 : t.rubyWidth;
}
int32_t RubyCellHeight(const TextWindow& t) {
  return t.rubyWidth == kRubyHalfCell ? t.fontHeight / 2 : t.rubyHeight;
}

CellPoint CellPosition(const Engine& engine, int32_t column, int32_t line, bool ruby) {
  const TextWindow& t = engine.textWindow;
  CellPoint p;
  if (t.vertical) {
    p.x = t.textLeft + (t.textColumns - line - 1) * t.pitchX;
    p.y = t.textTop + column * t.pitchY;
    if (ruby) p.x += t.fontWidth - t.pitchX;
  } else {
    p.x = t.textLeft + column * t.pitchX;
    p.y = t.textTop + line * t.pitchY;
    if (ruby) {
      p.y += t.pitchY - t.fontHeight;
      if (t.rubyReserve) p.y += RubyCellHeight(t);
    }
  }
  return p;
}

void ShowWindowIfHidden(Engine&) {}
void EraseWindow(Engine&, bool) {}

void ClearPage(Engine& engine) {
  TextWindow& t = engine.textWindow;
  t.cursorColumn = 0;
  t.cursorLine = 0;
  t.links.clear();
  t.openLink = -1;
  t.nextLinkNumber = kNoLinkNumber;
  t.restOfPageInstant = 0;
  t.pageFontFace = t.fontFace;
}

void DrawGlyph(Engine&, unsigned char, unsigned char, int32_t, int32_t, bool) {}
void DrawRuby(Engine&, std::string_view, int32_t, int32_t, int32_t) {}
void ShowWindowRect(Engine&) {}
void DrawWindow(Engine&, const Rect&) {}

int32_t DrawString(Engine&, std::string_view, int32_t&, int32_t&, uint32_t) {
  return 0;
}

void BeginLink(Engine& engine, int32_t number, int32_t x, int32_t y) {
  TextWindow& t = engine.textWindow;
  TextLink link;
  link.number = number;
  link.x = x;
  link.y = y;
  link.endX = x;
  t.links.push_back(std::move(link));
  t.openLink = static_cast<int32_t>(t.links.size()) - 1;
}

void EndLink(Engine& engine, int32_t endX) {
  TextWindow& t = engine.textWindow;
  if (t.openLink >= 0) t.links[static_cast<size_t>(t.openLink)].endX = endX;
  t.openLink = -1;
}

void DrawLink(Engine&, int32_t, bool) {}

void ShowClickCursor(Engine&, int32_t, int32_t, int32_t) {}
void HideClickCursor(Engine&) {}
int32_t TickClickCursor(Engine&) {
  return -1;
}

void TextWindowEngineStart(Engine& engine) {
  TextWindow& t = engine.textWindow;
  t.linkColor = 0xFFFF00;
  t.linkHoverColor = 0x88FFFF;
  t.windowEffect = 1;
  t.windowEffectTime = 0;
  t.windowEffectImage.clear();
  t.spriteFont = SpriteFont{};
}

void TextWindowGameReset(Engine& engine) {
  TextWindow& t = engine.textWindow;
  t.textLeft = 21;
  t.textTop = 16;
  t.textColumns = 23;
  t.textLines = 16;
  t.fontWidth = t.fontHeight = 26;
  t.pitchX = 26;
  t.pitchY = 28;
  t.charDelay = 20;
  t.textBold = 1;
  t.textShadow = 1;
  t.windowColor = 0x999999;
  t.windowX1 = t.windowY1 = 0;
  t.windowX2 = engine.window.screenWidth;
  t.windowY2 = engine.window.screenHeight;
  t.cursorColumn = t.cursorLine = 0;
  t.textRed = t.textGreen = t.textBlue = 255;
  t.eraseWindow = 1;
  t.windowVisible = t.windowShown = 0;
}

}  // namespace mavelt
