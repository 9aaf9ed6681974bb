// The command table of sprites, standing pictures and the background, with their handlers.
// Each handler reads its arguments and changes the layers through sprites.h and standing.h;
// only the commands with an effect argument show their change at once.

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>

#include "base/chars.h"
#include "core/command_args.h"
#include "core/dispatcher.h"
#include "core/engine.h"
#include "core/error_box.h"
#include "core/interpreter_messages.h"
#include "core/messages.h"
#include "core/reader.h"
#include "graphics/animation.h"
#include "graphics/compose.h"
#include "graphics/effects.h"
#include "graphics/sprite_messages.h"
#include "graphics/sprite_string.h"
#include "graphics/sprites.h"
#include "graphics/standing.h"

namespace mavelt {

namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr size_t kColourLiteralLength = 7;  // `#rrggbb`
constexpr int32_t kAllSprites = -1;
constexpr int32_t kTextWindowPicture = -1;
constexpr size_t kMaxHumanOrder = 255;
constexpr int32_t kByteMax = 255;

// `,` and a number.
int32_t CommaNumber(Engine& engine) {
  ReadComma(engine);
  return ReadNumber(engine);
}

std::optional<int32_t> OptionalNumber(Engine& engine) {
  if (!ReadOptionalComma(engine)) return std::nullopt;
  return ReadNumber(engine);
}

// The byte at the position after the blanks, stepped over (a position letter).
unsigned char ReadLetter(Engine& engine) {
  const unsigned char c = PeekByte(engine);
  if (c != '\0' && c != '\n') ++engine.interp.position;
  return c;
}

// The six hexadecimal digits after the `#` of a string.
uint32_t ColourOfString(Engine& engine, const std::string& text) {
  uint32_t value = 0;
  if (text.empty() ||
      !ReadHexDigits(std::string_view(text).substr(1), kColourLiteralLength - 1, value))
    ReportFatalError(engine, text_sjis::kTitleSyntax, text_sjis::kMsgBadColour);
  return value;
}

// The bare colour word at the position (`black` or `white` in any case), stepped over; the
// position stays when the word is another one.
std::optional<uint32_t> ReadColourWord(Engine& engine) {
  Interpreter& in = engine.interp;
  const char* s = in.script.data();
  int32_t end = in.position;
  std::string word;
  while (IsAsciiLetter(static_cast<unsigned char>(s[end])) || s[end] == '_' ||
         (end > in.position && IsDigit(static_cast<unsigned char>(s[end])))) {
    word.push_back(ToAsciiLower(s[end]));
    ++end;
  }
  std::optional<uint32_t> colour;
  if (word == "black") colour = kBlack;
  if (word == "white") colour = kWhite;
  if (colour) in.position = end;
  return colour;
}

// `bg` colour word, `#` colour or image tag, `,` effect
void CmdBg(Engine& engine) {
  TextWindowEraseStep(engine, EraseFor::Picture);
  const unsigned char first = PeekByte(engine);
  std::optional<uint32_t> colour;
  std::string name;
  if (first == '#') {
    const Interpreter& in = engine.interp;
    const std::string& buffer = in.script.buffer;
    const size_t at = static_cast<size_t>(in.position);
    name = buffer.substr(at, std::min(kColourLiteralLength, buffer.size() - at));
    colour = ReadColor(engine);
  } else if (first != '"') {
    colour = ReadColourWord(engine);
    if (colour) name = *colour == kWhite ? "white" : "black";
  }
  if (colour) {
    SetBackgroundColour(engine, *colour, name);
  } else {
    name = ReadStringExpression(engine);
    if (!name.empty() && name[0] == '#') {
      SetBackgroundColour(engine, ColourOfString(engine, name), name);
    } else {
      LoadBackground(engine, name);
    }
  }
  ClearStandingPicturesQuietly(engine);
  ReadComma(engine);
  AddDirtyScreen(engine);
  ReadEffectAndRun(engine);
}

// `ld` position letter, `,` image tag, `,` effect
void CmdLd(Engine& engine) {
  TextWindowEraseStep(engine, EraseFor::StandingPicture);
  const int32_t i = StandingIndexOfLetter(ReadLetter(engine));
  ReadComma(engine);
  // The tag is read even for an unknown letter, so that the effect after it is read as one.
  const std::string tag = ReadStringExpression(engine);
  if (i != kNoStandingPicture) LoadStandingPicture(engine, i, tag);
  ReadComma(engine);
  ReadEffectAndRun(engine);
}

// `cl` position letter (`l`, `c`, `r` or `a` for all), `,` effect
void CmdCl(Engine& engine) {
  TextWindowEraseStep(engine, EraseFor::StandingPicture);
  const unsigned char letter = ReadLetter(engine);
  if (letter == 'a' || letter == 'A') {
    for (int32_t i = 0; i < kStandingCount; ++i) ClearStandingPicture(engine, i);
  } else {
    ClearStandingPicture(engine, StandingIndexOfLetter(letter));
  }
  ReadComma(engine);
  ReadEffectAndRun(engine);
}

// `humanorder` order, `,` effect
void CmdHumanorder(Engine& engine) {
  std::string order = ReadStringExpression(engine);
  order.resize(std::min(order.size(), kMaxHumanOrder));
  engine.graphics.layers.humanOrder = std::move(order);
  AddDirtyScreen(engine);
  ReadComma(engine);
  ReadEffectAndRun(engine);
}

// `humanpos` left, centre, right: the standing pictures' centre lines
void CmdHumanpos(Engine& engine) {
  auto& pictures = engine.graphics.layers.standingPictures;
  pictures[kStandingLeft].centre = ReadNumber(engine);
  pictures[kStandingCentre].centre = CommaNumber(engine);
  pictures[kStandingRight].centre = CommaNumber(engine);
}

// `bgalia` x, y, w, h
void CmdBgalia(Engine& engine) {
  BackgroundAlias& alias = engine.graphics.layers.backgroundAlias;
  alias.x = ReadNumber(engine);
  alias.y = CommaNumber(engine);
  alias.w = CommaNumber(engine);
  alias.h = CommaNumber(engine);
}

// `getbgname` string variable
void CmdGetbgname(Engine& engine) {
  const int32_t v =
      ReadStringVariable(engine, text_sjis::kTitleSyntax, text_sjis::kMsgGetbgnameFirst);
  engine.vars.strings[static_cast<size_t>(v)] = engine.graphics.layers.backgroundName;
}

// `lsp` / `lsph` n, tag, x, y (no position for a layer-plug-in tag), optionally alpha
void LoadSpriteCommand(Engine& engine, int32_t visible) {
  TextWindowEraseStep(engine, EraseFor::Picture);
  const int32_t n = ReadNumber(engine);
  CheckedSprite(engine, n);
  ReadComma(engine);
  const std::string tag = ReadStringExpression(engine);
  int32_t x = 0, y = 0;
  if (!IsLayerPluginTag(tag)) {
    x = CommaNumber(engine);
    y = CommaNumber(engine);
  }
  const std::optional<int32_t> alpha = OptionalNumber(engine);
  LoadSprite(engine, n, tag, x, y, visible, alpha);
}
void CmdLsp(Engine& engine) {
  LoadSpriteCommand(engine, 1);
}
void CmdLsph(Engine& engine) {
  LoadSpriteCommand(engine, 0);
}

// `csp` n, or -1 for every sprite
void CmdCsp(Engine& engine) {
  TextWindowEraseStep(engine, EraseFor::Picture);
  const int32_t n = ReadNumber(engine);
  if (n == kAllSprites) {
    ClearAllSprites(engine);
  } else {
    ClearSprite(engine, n);
  }
}

// Sprite n, which must hold a picture.
Sprite& DefinedSprite(Engine& engine, int32_t n) {
  Sprite& sp = CheckedSprite(engine, n);
  if (sp.tag.empty()) {
    ReportFatalError(engine, text_sjis::kTitleError,
                     FormatText(text_sjis::kFmtUndefinedSprite, {n}));
  }
  return sp;
}

// `msp` n, dx, dy, optionally dalpha
void CmdMsp(Engine& engine) {
  TextWindowEraseStep(engine, EraseFor::Picture);
  const int32_t n = ReadNumber(engine);
  Sprite& sp = DefinedSprite(engine, n);
  const int32_t dx = CommaNumber(engine);
  const int32_t dy = CommaNumber(engine);
  const std::optional<int32_t> dalpha = OptionalNumber(engine);
  MoveSprite(engine, n, WrappingAdd(sp.x, dx), WrappingAdd(sp.y, dy));
  if (dalpha) sp.surface.alpha = AddAlpha(sp.surface.alpha, *dalpha);
}

// `amsp` n, x, y, optionally alpha
void CmdAmsp(Engine& engine) {
  TextWindowEraseStep(engine, EraseFor::Picture);
  const int32_t n = ReadNumber(engine);
  Sprite& sp = DefinedSprite(engine, n);
  const int32_t x = CommaNumber(engine);
  const int32_t y = CommaNumber(engine);
  const std::optional<int32_t> alpha = OptionalNumber(engine);
  MoveSprite(engine, n, x, y);
  if (alpha) sp.surface.alpha = ClampAlpha(*alpha);
}

// `vsp` n, flag
void CmdVsp(Engine& engine) {
  TextWindowEraseStep(engine, EraseFor::Picture);
  const int32_t n = ReadNumber(engine);
  SetSpriteVisible(engine, n, CommaNumber(engine));
}

// `cell` n, c
void CmdCell(Engine& engine) {
  const int32_t n = ReadNumber(engine);
  SetSpriteCell(engine, n, CommaNumber(engine));
}

Sprite2Placement ReadPlacement(Engine& engine) {
  Sprite2Placement p;
  p.centreX = CommaNumber(engine);
  p.centreY = CommaNumber(engine);
  p.scaleX = CommaNumber(engine);
  p.scaleY = CommaNumber(engine);
  p.angle = CommaNumber(engine);
  return p;
}

// `lsp2` family: n, tag, centre x, centre y, scale x, scale y, angle, optionally alpha
void LoadSprite2Command(Engine& engine, int32_t visible, int32_t additive) {
  TextWindowEraseStep(engine, EraseFor::Picture);
  const int32_t n = ReadNumber(engine);
  CheckedSprite2(engine, n);
  ReadComma(engine);
  const std::string tag = ReadStringExpression(engine);
  const Sprite2Placement place = ReadPlacement(engine);
  const std::optional<int32_t> alpha = OptionalNumber(engine);
  LoadSprite2(engine, n, tag, place, visible, additive, alpha);
}
void CmdLsp2(Engine& engine) {
  LoadSprite2Command(engine, 1, 0);
}
void CmdLsph2(Engine& engine) {
  LoadSprite2Command(engine, 0, 0);
}
void CmdLsp2add(Engine& engine) {
  LoadSprite2Command(engine, 1, 1);
}
void CmdLsph2add(Engine& engine) {
  LoadSprite2Command(engine, 0, 1);
}

// `csp2` n, or -1 for every transformed sprite
void CmdCsp2(Engine& engine) {
  TextWindowEraseStep(engine, EraseFor::Picture);
  const int32_t n = ReadNumber(engine);
  if (n == kAllSprites) {
    ClearAllSprites2(engine);
  } else {
    ClearSprite2(engine, n);
  }
}

Sprite2& DefinedSprite2(Engine& engine, int32_t n) {
  Sprite2& sp = CheckedSprite2(engine, n);
  if (sp.tag.empty()) {
    ReportFatalError(engine, text_sjis::kTitleError,
                     FormatText(text_sjis::kFmtUndefinedSprite2, {n}));
  }
  return sp;
}

// `msp2` n, dx, dy, dscale x, dscale y, dangle, optionally dalpha
void CmdMsp2(Engine& engine) {
  TextWindowEraseStep(engine, EraseFor::Picture);
  const int32_t n = ReadNumber(engine);
  Sprite2& sp = DefinedSprite2(engine, n);
  const Sprite2Placement d = ReadPlacement(engine);
  const std::optional<int32_t> dalpha = OptionalNumber(engine);
  PlaceSprite2(engine, n,
               {WrappingAdd(sp.centreX, d.centreX), WrappingAdd(sp.centreY, d.centreY),
                WrappingAdd(sp.scaleX, d.scaleX), WrappingAdd(sp.scaleY, d.scaleY),
                WrappingAdd(sp.angle, d.angle)});
  if (dalpha) sp.surface.alpha = AddAlpha(sp.surface.alpha, *dalpha);
}

// `amsp2` n, x, y, scale x, scale y, angle, optionally alpha
void CmdAmsp2(Engine& engine) {
  TextWindowEraseStep(engine, EraseFor::Picture);
  const int32_t n = ReadNumber(engine);
  Sprite2& sp = DefinedSprite2(engine, n);
  const Sprite2Placement place = ReadPlacement(engine);
  const std::optional<int32_t> alpha = OptionalNumber(engine);
  PlaceSprite2(engine, n, place);
  if (alpha) sp.surface.alpha = ClampAlpha(*alpha);
}

// `vsp2` n, flag
void CmdVsp2(Engine& engine) {
  TextWindowEraseStep(engine, EraseFor::Picture);
  const int32_t n = ReadNumber(engine);
  SetSprite2Visible(engine, n, CommaNumber(engine));
}

void HideAllSprites(Engine& engine, int32_t hidden) {
  engine.graphics.layers.allSpritesHidden = hidden;
  AddDirtyScreen(engine);
}
void CmdAllsphide(Engine& engine) {
  HideAllSprites(engine, 1);
}
void CmdAllspresume(Engine& engine) {
  HideAllSprites(engine, 0);
}

void HideAllSprites2(Engine& engine, int32_t hidden) {
  engine.graphics.layers.allSprites2Hidden = hidden;
  AddDirtyScreen(engine);
}
void CmdAllsp2hide(Engine& engine) {
  HideAllSprites2(engine, 1);
}
void CmdAllsp2resume(Engine& engine) {
  HideAllSprites2(engine, 0);
}

// `sphide` low, high: the sprites of that range are not drawn
void CmdSphide(Engine& engine) {
  LayerState& L = engine.graphics.layers;
  L.hiddenSpriteLow = ReadNumber(engine);
  L.hiddenSpriteHigh = CommaNumber(engine);
  AddDirtyScreen(engine);
}

void CmdSpresume(Engine& engine) {
  LayerState& L = engine.graphics.layers;
  L.hiddenSpriteLow = kHiddenRangeNoneLow;
  L.hiddenSpriteHigh = kHiddenRangeNoneHigh;
  AddDirtyScreen(engine);
}

// `getspsize` n, %w, %h, optionally %cells
void CmdGetspsize(Engine& engine) {
  const Surface& s = CheckedSprite(engine, ReadNumber(engine)).surface;
  ReadComma(engine);
  const int32_t w =
      ReadNumericVariable(engine, text_sjis::kTitleSyntax, text_sjis::kMsgGetspsizeSecond);
  ReadComma(engine);
  const int32_t h =
      ReadNumericVariable(engine, text_sjis::kTitleSyntax, text_sjis::kMsgGetspsizeThird);
  StoreLimited(engine, w, s.CellWidth());
  StoreLimited(engine, h, s.height);
  if (ReadOptionalComma(engine)) {
    const int32_t cells =
        ReadNumericVariable(engine, text_sjis::kTitleSyntax, text_sjis::kMsgGetspsizeFourth);
    StoreLimited(engine, cells, s.cellCount);
  }
}

// `getspmode` %v, n
void CmdGetspmode(Engine& engine) {
  const int32_t v =
      ReadNumericVariable(engine, text_sjis::kTitleSyntax, text_sjis::kMsgGetspmodeFirst);
  const int32_t n = CommaNumber(engine);
  StoreLimited(engine, v, CheckedSprite(engine, n).visible);
}

// `spreload` n: the picture read again from its file, as after a change on disk
void CmdSpreload(Engine& engine) {
  const int32_t n = ReadNumber(engine);
  if (n == kTextWindowPicture) {
    TextWindow& t = engine.textWindow;
    if (t.windowImageName.empty()) return;
    t.windowImage.tag.clear();
    LoadImage(engine, t.windowImage, t.windowImageName);
    return;
  }
  Sprite& sp = CheckedSprite(engine, n);
  if (sp.tag.empty()) return;
  sp.surface.tag.clear();
  LoadImage(engine, sp.surface, sp.tag);
}

// `spstr` program: the extended-button string's sprite changes
void CmdSpstr(Engine& engine) {
  RunSpriteString(engine, ReadStringExpression(engine));
}

// `spwait` n
void CmdSpwait(Engine& engine) {
  SpriteWait(engine, ReadNumber(engine));
}

// Recolours the key-coloured pixels of the first cell with a vertical gradient from colour 1 on
// the first row that holds the key to colour 2 on the last; the mask half gets the mask value.
void GradientOverKey(Surface& s, const int32_t from[3], const int32_t to[3], const uint8_t key[3],
                     uint8_t mask) {
  s.PixelsChanged();
  if (s.empty() || s.bitsPerPixel != 24) return;
  const int32_t w = std::min(s.CellWidth(), s.width);
  const bool hasMask = s.transMode == kTransAlpha;
  auto isKey = [&](const uint8_t* p) { return p[0] == key[0] && p[1] == key[1] && p[2] == key[2]; };
  int32_t first = -1, last = -1;
  for (int32_t y = 0; y < s.height; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      if (!isKey(s.At(x, y))) continue;
      if (first < 0) first = y;
      last = y;
      break;
    }
  }
  if (first < 0) return;
  const int32_t span = last - first;
  for (int32_t t = 0; t <= span; ++t) {
    uint8_t colour[3];
    for (int c = 0; c < 3; ++c) {
      // A key on one row only takes colour 1.
      const int64_t v =
          span == 0 ? from[c] : (int64_t{span} * from[c] + int64_t{t} * (to[c] - from[c])) / span;
      colour[c] = static_cast<uint8_t>(std::clamp<int64_t>(v, 0, kByteMax));
    }
    for (int32_t x = 0; x < w; ++x) {
      uint8_t* p = s.At(x, first + t);
      if (!isKey(p)) continue;
      std::copy(colour, colour + 3, p);
      if (hasMask && x + w < s.width) {
        uint8_t* m = s.At(x + w, first + t);
        m[0] = m[1] = m[2] = mask;
      }
    }
  }
}

// `sp_rgb_gradation` n, r1, g1, b1, r2, g2, b2, key r, key g, key b, mask
void CmdSpRgbGradation(Engine& engine) {
  const int32_t n = ReadNumber(engine);
  int32_t from[3], to[3];  // blue, green, red
  int32_t keyRgb[3];
  for (int32_t* colour : {from, to, keyRgb}) {
    const int32_t r = CommaNumber(engine), g = CommaNumber(engine), b = CommaNumber(engine);
    colour[0] = b;
    colour[1] = g;
    colour[2] = r;
  }
  const int32_t mask = CommaNumber(engine);
  const uint8_t key[3] = {static_cast<uint8_t>(keyRgb[0]), static_cast<uint8_t>(keyRgb[1]),
                          static_cast<uint8_t>(keyRgb[2])};
  const auto maskValue = static_cast<uint8_t>(std::clamp(mask, 0, kByteMax));
  if (n == kTextWindowPicture) {
    TextWindow& t = engine.textWindow;
    GradientOverKey(t.windowImage, from, to, key, maskValue);
    AddDirtyRect(engine, t.windowX1, t.windowY1, t.windowX2, t.windowY2);
    return;
  }
  GradientOverKey(CheckedSprite(engine, n).surface, from, to, key, maskValue);
  DirtySprite(engine, n);
}

constexpr CommandEntry kCommands[] = {
    {"allsp2hide", CmdAllsp2hide},
    {"allsp2resume", CmdAllsp2resume},
    {"allsphide", CmdAllsphide},
    {"allspresume", CmdAllspresume},
    {"amsp", CmdAmsp},
    {"amsp2", CmdAmsp2},
    {"bg", CmdBg},
    {"bgalia", CmdBgalia},
    {"cell", CmdCell},
    {"cl", CmdCl},
    {"csp", CmdCsp},
    {"csp2", CmdCsp2},
    {"getbgname", CmdGetbgname},
    {"getspmode", CmdGetspmode},
    {"getspsize", CmdGetspsize},
    {"humanorder", CmdHumanorder},
    {"humanpos", CmdHumanpos},
    {"ld", CmdLd},
    {"lsp", CmdLsp},
    {"lsp2", CmdLsp2},
    {"lsp2add", CmdLsp2add},
    {"lsph", CmdLsph},
    {"lsph2", CmdLsph2},
    {"lsph2add", CmdLsph2add},
    {"msp", CmdMsp},
    {"msp2", CmdMsp2},
    {"sp_rgb_gradation", CmdSpRgbGradation},
    {"sphide", CmdSphide},
    {"spreload", CmdSpreload},
    {"spresume", CmdSpresume},
    {"spstr", CmdSpstr},
    {"spwait", CmdSpwait},
    {"vsp", CmdVsp},
    {"vsp2", CmdVsp2},
};

}  // namespace

std::span<const CommandEntry> SpriteCommands() {
  return kCommands;
}

}  // namespace mavelt
