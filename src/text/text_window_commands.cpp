// The commands of the text window: geometry and background, colours, fonts, ruby, writing
// direction, the click cursors and the text buttons.

#include <algorithm>

#include "core/command_args.h"
#include "core/dispatcher.h"
#include "core/engine.h"
#include "core/error_box.h"
#include "core/interpreter_messages.h"
#include "core/messages.h"
#include "core/reader.h"
#include "graphics/compose.h"
#include "graphics/effects.h"
#include "graphics/image_loader.h"
#include "text/backlog.h"
#include "text/text_buttons.h"
#include "text/text_window.h"
#include "text/text_window_messages.h"

namespace mavelt {

namespace {

constexpr int32_t kColorDigits = 6;
constexpr int32_t kHexBase = 16;
// Effects 15 and 18 are the ones for which `windoweffect` reads a picture name as well.
constexpr int32_t kEffectWithImageA = 15;
constexpr int32_t kEffectWithImageB = 18;
constexpr int32_t kCursorCount = 2;

// The limit counts bytes, not characters.
std::string Clip(std::string s, size_t max) {
  if (s.size() > max) s.resize(max);
  return s;
}

// Returns -1 for anything that is not a hex digit, so callers can test the sign.
int32_t HexValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A window background: a colour (a `#rrggbb` literal or a string starting with `#`) or a
// picture name. Colour: the rectangle's four numbers follow; picture: its top-left corner.
void ReadBackground(Engine& engine, bool withRectangle) {
  TextWindow& t = engine.textWindow;
  // Only the next byte is peeked at, so a literal colour is left whole for ReadColor and
  // everything else is read as a string.
  bool isColor = PeekByte(engine) == '#';
  uint32_t color = 0;
  std::string name;
  if (isColor) {
    color = ReadColor(engine);
  } else {
    name = ReadStringExpression(engine);
    if (!name.empty() && name[0] == '#') {
      isColor = true;
      for (int32_t i = 1; i <= kColorDigits; ++i) {
        // Positions 1 to 6 hold the digits, and a string that is too short ends up as -1 like a
        // bad digit. "#ff8000" builds up as 0xf, 0xff, 0xff8 and so on to 0xff8000; characters
        // after the sixth digit are ignored.
        int32_t d = i < static_cast<int32_t>(name.size())
                        ? HexValue(static_cast<unsigned char>(name[static_cast<size_t>(i)]))
                        : -1;
        if (d < 0) ReportFatalError(engine, text_sjis::kTitleSyntax, text_sjis::kMsgBadColour);
        color = color * kHexBase + static_cast<uint32_t>(d);
      }
    }
  }
  if (isColor) {
    // Colour and picture exclude each other: the old picture and its name go, so
    // TextWindowAfterLoad will not load it again.
    t.windowColor = static_cast<int32_t>(color);
    t.windowImage.Reset();
    t.windowImageName.clear();
    if (withRectangle) {
      ReadComma(engine);
      t.windowX1 = ReadNumber(engine);
      ReadComma(engine);
      t.windowY1 = ReadNumber(engine);
      ReadComma(engine);
      t.windowX2 = ReadNumber(engine);
      ReadComma(engine);
      t.windowY2 = ReadNumber(engine);
    }
    return;
  }
  t.windowColor = kNoWindowColor;
  t.windowImageName = Clip(name, kMaxWindowImageName);
  // The picture has to be loaded before the right and bottom edges can be worked out from its
  // size.
  LoadImage(engine, t.windowImage, t.windowImageName);
  if (withRectangle) {
    ReadComma(engine);
    t.windowX1 = ReadNumber(engine);
    ReadComma(engine);
    t.windowY1 = ReadNumber(engine);
  }
  // The edges are inclusive: x1 = 10 with a cell 300 pixels wide gives x2 = 309. Without a
  // rectangle in the command, the top-left corner stays and only these two follow the new picture.
  t.windowX2 = t.windowX1 + t.windowImage.CellWidth() - 1;
  t.windowY2 = t.windowY1 + t.windowImage.height - 1;
}

void SetWindow(Engine& engine) {
  TextWindow& t = engine.textWindow;
  // The old window has to be erased while its rectangle is still stored, and force does it even
  // when erasing is switched off. ClearPage then finds the window hidden and composes nothing.
  EraseWindow(engine, true);
  ClearPage(engine);
  // The order is left, top, columns, lines, font width, font height, horizontal gap, vertical gap,
  // delay, bold, shadow. All are read before the first field changes.
  int32_t v[11];
  for (int32_t i = 0; i < 11; ++i) {
    if (i > 0) ReadComma(engine);
    v[i] = ReadNumber(engine);
  }
  if (v[2] < 0 || v[3] < 0) {
    ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgSetwindowGrid);
  }
  t.textLeft = v[0];
  t.textTop = v[1];
  t.textColumns = v[2];
  t.textLines = v[3];
  t.fontWidth = v[4];
  t.fontHeight = v[5];
  // The script gives gaps while the grid stores pitches: a height of 26 with a gap of 2 makes a
  // pitch of 28.
  t.pitchX = v[4] + v[6];
  t.pitchY = v[5] + v[7];
  t.charDelay = v[8];
  t.textBold = v[9];
  t.textShadow = v[10];
  ReadComma(engine);
  ReadBackground(engine, true);
  // The new window is not composed yet. windowShown is 0 by now, so the next ShowWindowIfHidden
  // brings it up.
  PresentScreen(engine);
}

void CmdSetwindow(Engine& engine) {
  // The stored pages go with the old window.
  FlushBacklog(engine);
  SetWindow(engine);
}
// Unlike `setwindow`, this leaves the stored backlog pages in place.
void CmdSetwindow3(Engine& engine) {
  SetWindow(engine);
}

// Changes only the background; the grid, the cursor and the text on the page stay.
void CmdSetwindow2(Engine& engine) {
  TextWindow& t = engine.textWindow;
  // Keeps the draw hook from painting the window if anything is composed while its background is
  // only half read.
  t.windowVisible = 0;
  const Rect old{t.windowX1, t.windowY1, t.windowX2 + 2, t.windowY2 + 2};
  // The old area is marked before ReadBackground can overwrite it, since a smaller new window
  // would otherwise leave a rim of the old one. The new area is added later and both are shown in
  // one step.
  AddDirtyRect(engine, old.left, old.top, old.right, old.bottom);
  ReadBackground(engine, false);
  t.windowVisible = 1;
  AddDirtyRect(engine, t.windowX1, t.windowY1, t.windowX2 + 2, t.windowY2 + 2);
  const Rect dirty = engine.graphics.dirtyRect;
  ComposeScreen(engine, &dirty);
  RunEffect(engine, kEffectInstant, 0, {}, &dirty);
}

void CmdWindowback(Engine& engine) {
  engine.graphics.layers.windowBehind = 1;
}
// Numbers add up over repeated commands. Range and duplicates are dealt with in SetWindowChips,
// where a second entry finds its sprite already in the wanted state.
void CmdWindowchip(Engine& engine) {
  engine.textWindow.windowChips.push_back(ReadNumber(engine));
}
void CmdUnderline(Engine& engine) {
  engine.graphics.layers.underline = ReadNumber(engine);
}
void CmdNoteraseman(Engine& engine) {
  engine.graphics.layers.keepStandingPictures = 1;
}

void CmdErasetextwindow(Engine& engine) {
  TextWindow& t = engine.textWindow;
  const int32_t n = ReadNumber(engine);
  constexpr int32_t kKeepForCharacters = 2;
  // A value of 2 turns erasing on in general and sets the exception that EraseTextWindowHook
  // checks; 0 and 1 go through as they are and clear the exception.
  t.eraseWindow = n == kKeepForCharacters ? 1 : n;
  t.eraseWindowOnCharacters = n == kKeepForCharacters ? 1 : 0;
}

void CmdWindoweffect(Engine& engine) {
  TextWindow& t = engine.textWindow;
  t.windowEffect = ReadNumber(engine);
  // Cleared first, so an effect that takes no picture does not keep the one of an earlier command.
  t.windowEffectImage.clear();
  // The instant effect has no further arguments; reading on would run into the next command.
  if (t.windowEffect == kEffectInstant) return;
  ReadComma(engine);
  t.windowEffectTime = ReadNumber(engine);
  if (t.windowEffect == kEffectWithImageA || t.windowEffect == kEffectWithImageB) {
    ReadComma(engine);
    t.windowEffectImage = ReadStringExpression(engine);
  }
}

// Whether the window appears in the composed area depends on windowVisible, so callers set their
// flags first.
void ShowWindowRectWithEffect(Engine& engine, int32_t grow) {
  TextWindow& t = engine.textWindow;
  AddDirtyRect(engine, t.windowX1, t.windowY1, t.windowX2 + grow, t.windowY2 + grow);
  const Rect dirty = engine.graphics.dirtyRect;
  ComposeScreen(engine, &dirty);
  RunEffect(engine, t.windowEffect, t.windowEffectTime, t.windowEffectImage, &dirty);
}

void CmdTexton(Engine& engine) {
  // The sprites are marked before the compose below, so they can appear together with the window
  // in one effect.
  SetWindowChips(engine, true);
  engine.textWindow.windowVisible = 1;
  ShowWindowRectWithEffect(engine, 1);
}

void CmdTextoff(Engine& engine) {
  SetWindowChips(engine, false);
  // When the window is not shown, EraseWindow returns at once, and the marks made for the sprites
  // wait for a later compose.
  EraseWindow(engine, true);
}

void CmdTexthide(Engine& engine) {
  // Only a flag changes and the text record is kept, so `textshow` can bring the same text back
  // without writing it again.
  engine.textWindow.textHidden = 1;
  ShowWindowRectWithEffect(engine, 1);
}
void CmdTextshow(Engine& engine) {
  engine.textWindow.textHidden = 0;
  ShowWindowRectWithEffect(engine, 1);
}

void CmdTextclear(Engine& engine) {
  // The page is committed first because ClearPage wipes its text record, buttons and cursor
  // position.
  CommitPage(engine);
  ClearPage(engine);
}

// The position is not checked here; DrawGlyph tests the resulting pixels when a character is drawn
// there.
void CmdLocate(Engine& engine) {
  TextWindow& t = engine.textWindow;
  t.cursorColumn = ReadNumber(engine);
  ReadComma(engine);
  t.cursorLine = ReadNumber(engine);
}

void CmdFont(Engine& engine) {
  // Takes effect at the next ClearPage; the current page goes on with pageFontFace.
  engine.textWindow.fontFace = Clip(ReadStringExpression(engine), kMaxFaceName);
}

// Applies to cells drawn from now on; text already on the page keeps the colour it was recorded
// with.
void CmdTextcolor(Engine& engine) {
  TextWindow& t = engine.textWindow;
  const uint32_t c = ReadColor(engine);
  t.textRed = static_cast<int32_t>(c >> 16 & 0xFF);
  t.textGreen = static_cast<int32_t>(c >> 8 & 0xFF);
  t.textBlue = static_cast<int32_t>(c & 0xFF);
}

void CmdSetcolor(Engine& engine) {
  const int32_t index = ReadNumber(engine);
  ReadComma(engine);
  // The index is checked before it is used on the table, whose valid range is 0 to 255.
  if (index < 0 || index >= kColorTableSize) {
    ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgSetcolorIndex);
  }
  engine.textWindow.colorTable[static_cast<size_t>(index)] = ReadColor(engine);
}

// Buttons already on the page change colour only when DrawLink next redraws them.
void CmdLinkcolor(Engine& engine) {
  TextWindow& t = engine.textWindow;
  t.linkColor = ReadColor(engine);
  ReadComma(engine);
  t.linkHoverColor = ReadColor(engine);
}

void CmdShadedistance(Engine& engine) {
  TextWindow& t = engine.textWindow;
  // The offset shows only while textShadow is on, as ShadowOf tests that first.
  t.shadowOffsetOn = 1;
  t.shadowDX = ReadNumber(engine);
  ReadComma(engine);
  t.shadowDY = ReadNumber(engine);
}

void CmdTateyoko(Engine& engine) {
  TextWindow& t = engine.textWindow;
  t.verticalNext = ReadNumber(engine);
  // With the cursor at home the page counts as not yet begun, so the direction changes at once.
  // Anywhere else it waits for ClearPage, which keeps cells of one page from mixing directions.
  if (t.cursorColumn == 0 && t.cursorLine == 0) t.vertical = t.verticalNext;
}

// The sizes and face of `rubyon`/`rubyon2`: none when the line ends (or a `:` or `;` comes)
// right after the word.
void ReadRubySettings(Engine& engine) {
  TextWindow& t = engine.textWindow;
  const unsigned char c = PeekByte(engine);
  // Cleared before the early return, so a command without a face goes back to the page's own.
  t.rubyFace.clear();
  if (c == '\0' || c == '\n' || c == '\r' || c == ':' || c == ';') {
    t.rubyWidth = t.rubyHeight = kRubyHalfCell;
    return;
  }
  t.rubyWidth = ReadNumber(engine);
  ReadComma(engine);
  t.rubyHeight = ReadNumber(engine);
  if (ReadOptionalComma(engine)) t.rubyFace = Clip(ReadStringExpression(engine), kMaxFaceName);
}

void CmdRubyon(Engine& engine) {
  engine.textWindow.rubyOn = 1;
  ReadRubySettings(engine);
}
void CmdRubyon2(Engine& engine) {
  // rubyOn is left alone here. rubyReserve makes CellPosition move horizontal ruby cells down by
  // the ruby height as well.
  engine.textWindow.rubyReserve = 1;
  ReadRubySettings(engine);
}
void CmdRubyoff(Engine& engine) {
  engine.textWindow.rubyOn = 0;
  engine.textWindow.rubyReserve = 0;
}

void CmdMojitype(Engine& engine) {
  engine.textWindow.glyphStyle = ReadNumber(engine);
}

// Lets `spfont` tell the bare word `clear` from a string expression.
bool IsWordStart(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

void CmdSpfont(Engine& engine) {
  TextWindow& t = engine.textWindow;
  SpriteFont& f = t.spriteFont;
  if (IsWordStart(PeekByte(engine))) {
    if (ReadWord(engine) != "clear") {
      ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgSpfontArgument);
    }
    // The marker in cellWidth alone makes the window's values apply, so the other fields can keep
    // old numbers.
    f.cellWidth = kSpriteFontFollowsWindow;
    return;
  }
  f.face = Clip(ReadStringExpression(engine), kMaxFaceName);
  if (!ReadOptionalComma(engine)) {
    // With only a face given, the window's present values are copied, so a later `setwindow` does
    // not change the sprite font.
    f.cellWidth = t.fontWidth;
    f.cellHeight = t.fontHeight;
    f.pitchX = t.pitchX;
    f.pitchY = t.pitchY;
    f.bold = t.textBold;
    f.shadow = t.textShadow;
    return;
  }
  // The order is width, height, horizontal gap, vertical gap, bold, shadow. As in SetWindow, gaps
  // become pitches: 24 wide with a gap of 2 gives 26.
  int32_t v[6];
  for (int32_t i = 0; i < 6; ++i) {
    if (i > 0) ReadComma(engine);
    v[i] = ReadNumber(engine);
  }
  f.cellWidth = v[0];
  f.cellHeight = v[1];
  f.pitchX = v[0] + v[2];
  f.pitchY = v[1] + v[3];
  f.bold = v[4];
  f.shadow = v[5];
}

void SetCursor(Engine& engine, bool relative) {
  const int32_t n = ReadNumber(engine);
  // Slot 0 is the click cursor and slot 1 the page cursor; the number must be checked before it
  // indexes the array.
  if (n < 0 || n >= kCursorCount) {
    ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgCursorNumber);
  }
  WaitCursor& c = engine.textWindow.waitCursor[static_cast<size_t>(n)];
  ReadComma(engine);
  c.image = Clip(ReadStringExpression(engine), kMaxWindowImageName);
  ReadComma(engine);
  c.offsetX = ReadNumber(engine);
  ReadComma(engine);
  c.offsetY = ReadNumber(engine);
  // Decides how the two offsets are read later: from the pen, or as plain screen pixels.
  c.relative = relative ? 1 : 0;
  LoadImage(engine, c.surface, c.image);
}

void CmdSetcursor(Engine& engine) {
  SetCursor(engine, true);
}
void CmdAbssetcursor(Engine& engine) {
  SetCursor(engine, false);
}

void CmdTextbtnwait(Engine& engine) {
  if (PeekByte(engine) == '$') {
    ReadStringVariable(engine, text_sjis::kTitleSyntax, text_sjis::kMsgTextbtnwaitArgument);
    TextButtonWait(engine);
    return;
  }
  // The variable is read before the wait, because it belongs to the command's arguments, and v is
  // its number, used for storing the result afterwards.
  const int32_t v =
      ReadNumericVariable(engine, text_sjis::kTitleSyntax, text_sjis::kMsgTextbtnwaitArgument);
  const int32_t result = TextButtonWait(engine);
  StoreLimited(engine, v, result);
}

void CmdTextbtnoff(Engine& engine) {
  engine.textWindow.textButtonsOn = 0;
}

void CmdGettextbtnstr(Engine& engine) {
  const int32_t v =
      ReadStringVariable(engine, text_sjis::kTitleSyntax, text_sjis::kMsgGettextbtnstrArgument);
  ReadComma(engine);
  const int32_t n = ReadNumber(engine);
  // Stays empty when no button has the number, so the variable is then set to an empty string.
  // With duplicate numbers the first button wins.
  std::string text;
  for (const TextLink& link : engine.textWindow.links) {
    if (link.number == n) {
      text = link.text;
      break;
    }
  }
  engine.vars.strings[static_cast<size_t>(v)] = text;
}

void CmdTextexbtn(Engine& engine) {
  const int32_t n = ReadNumber(engine);
  ReadComma(engine);
  const std::string action = ReadStringExpression(engine);
  for (TextLink& link : engine.textWindow.links) {
    // Unlike `gettextbtnstr`, this reaches all buttons with the number, but only those already on
    // the page. ClearPage drops the actions along with the buttons.
    if (link.number == n) link.action = action;
  }
}

void CmdErasetextbtn(Engine& engine) {
  TextWindow& t = engine.textWindow;
  // Puts the hovered button back in its normal colour; the button itself stays in the list and
  // hoveredTextButton is not changed.
  if (!t.links.empty() && t.hoveredTextButton >= 0) DrawLink(engine, t.hoveredTextButton, false);
}

// Pairs each script word with its handler; `font` and `setfont` share one. A new command needs an
// entry here to be found.
constexpr CommandEntry kTextWindowCommands[] = {
    {"setwindow", CmdSetwindow},
    {"setwindow2", CmdSetwindow2},
    {"setwindow3", CmdSetwindow3},
    {"windowback", CmdWindowback},
    {"windowchip", CmdWindowchip},
    {"underline", CmdUnderline},
    {"noteraseman", CmdNoteraseman},
    {"erasetextwindow", CmdErasetextwindow},
    {"windoweffect", CmdWindoweffect},
    {"texton", CmdTexton},
    {"textoff", CmdTextoff},
    {"texthide", CmdTexthide},
    {"textshow", CmdTextshow},
    {"textclear", CmdTextclear},
    {"locate", CmdLocate},
    {"font", CmdFont},
    {"setfont", CmdFont},
    {"textcolor", CmdTextcolor},
    {"setcolor", CmdSetcolor},
    {"linkcolor", CmdLinkcolor},
    {"shadedistance", CmdShadedistance},
    {"tateyoko", CmdTateyoko},
    {"rubyon", CmdRubyon},
    {"rubyon2", CmdRubyon2},
    {"rubyoff", CmdRubyoff},
    {"mojitype", CmdMojitype},
    {"spfont", CmdSpfont},
    {"setcursor", CmdSetcursor},
    {"abssetcursor", CmdAbssetcursor},
    {"textbtnwait", CmdTextbtnwait},
    {"textbtnoff", CmdTextbtnoff},
    {"gettextbtnstr", CmdGettextbtnstr},
    {"textexbtn", CmdTextexbtn},
    {"erasetextbtn", CmdErasetextbtn},
};

}  // namespace

// The span points into a constant table with static lifetime, so callers may keep it.
std::span<const CommandEntry> TextWindowCommands() {
  return kTextWindowCommands;
}

}  // namespace mavelt
