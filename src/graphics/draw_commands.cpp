// The command table of direct drawing into the screen surface, the bars and numbers, the
// colour-filter switches, `tal` and the script timer. The screen shakes and the picture tools
// have their handlers beside their work (draw_animations.cpp, draw_tools.cpp).

#include <algorithm>
#include <string>

#include "core/command_args.h"
#include "core/dispatcher.h"
#include "core/engine.h"
#include "core/error_box.h"
#include "core/messages.h"
#include "core/reader.h"
#include "graphics/animation.h"
#include "graphics/blt.h"
#include "graphics/compose.h"
#include "graphics/draw_commands.h"
#include "graphics/draw_messages.h"
#include "graphics/draw_pixels.h"
#include "graphics/effect_steps.h"
#include "graphics/effects.h"
#include "graphics/sprites.h"
#include "graphics/standing.h"
#include "graphics/transform.h"
#include "ui/wait.h"
#include "ui/window.h"

namespace mavelt {

namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr int32_t kByteMax = 255;
constexpr int32_t kNumberCells = 3;
constexpr char kBgcopyName[] = "*bgcpy";
constexpr std::string_view kMonocroOff = "off";

int32_t CommaNumber(Engine& engine) {
  ReadComma(engine);
  return ReadNumber(engine);
}

int32_t W(Engine& engine) {
  return engine.window.screenWidth;
}
int32_t H(Engine& engine) {
  return engine.window.screenHeight;
}

// `drawclear`
void CmdDrawClear(Engine& engine) {
  engine.graphics.screenSurface.FillColor(0, 0, W(engine), H(engine), kBlack);
}

// `drawfill` r, g, b: the low byte of each.
void CmdDrawFill(Engine& engine) {
  const int32_t r = ReadNumber(engine);
  const int32_t g = CommaNumber(engine);
  const int32_t b = CommaNumber(engine);
  const uint32_t rgb = (static_cast<uint32_t>(r) & 0xFF) << 16 |
                       (static_cast<uint32_t>(g) & 0xFF) << 8 | (static_cast<uint32_t>(b) & 0xFF);
  engine.graphics.screenSurface.FillColor(0, 0, W(engine), H(engine), rgb);
}

// `drawbg`
void CmdDrawBg(Engine& engine) {
  Graphics& g = engine.graphics;
  g.screenSurface.BltInto(0, 0, W(engine), H(engine), g.backgroundSurface, 0, 0);
}

// `drawbg2` x, y, scale x, scale y, angle: the background becomes an opaque one-cell picture
// and is drawn transformed.
void CmdDrawBg2(Engine& engine) {
  const int32_t x = ReadNumber(engine);
  const int32_t y = CommaNumber(engine);
  const int32_t sx = CommaNumber(engine);
  const int32_t sy = CommaNumber(engine);
  const int32_t angle = CommaNumber(engine);
  Surface& bg = engine.graphics.backgroundSurface;
  bg.transMode = kTransCopy;
  bg.cellCount = 1;
  bg.cell = 0;
  bg.alpha = kByteMax;
  BltTransformed(bg, engine.graphics.screenSurface, x, y, sx, sy, angle, 0);
}

// The sprite, cell and alpha arguments shared by the `drawsp` family; the cell is stored
// clamped to the picture's cells.
struct SpriteDraw {
  Sprite* sprite;
  int32_t alpha;
  int32_t x;
  int32_t y;
};
SpriteDraw ReadSpriteDraw(Engine& engine) {
  Sprite& sp = CheckedSprite(engine, ReadNumber(engine));
  const int32_t cell = CommaNumber(engine);
  const int32_t alpha = std::clamp(CommaNumber(engine), 0, kByteMax);
  const int32_t x = CommaNumber(engine);
  const int32_t y = CommaNumber(engine);
  sp.surface.cell = std::clamp(cell, 0, std::max(sp.surface.cellCount - 1, 0));
  return {&sp, alpha, x, y};
}

// `drawsp` n, cell, alpha, x, y: cell and alpha stay with the sprite.
void CmdDrawSp(Engine& engine) {
  SpriteDraw d = ReadSpriteDraw(engine);
  d.sprite->surface.alpha = d.alpha;
  BltCell(engine, d.sprite->surface, engine.graphics.screenSurface, nullptr, d.x, d.y);
}

// `drawsp2` n, cell, alpha, x, y, scale x, scale y, angle: the alpha only while drawing.
void CmdDrawSp2(Engine& engine) {
  SpriteDraw d = ReadSpriteDraw(engine);
  const int32_t sx = CommaNumber(engine);
  const int32_t sy = CommaNumber(engine);
  const int32_t angle = CommaNumber(engine);
  Surface& s = d.sprite->surface;
  const int32_t kept = s.alpha;
  s.alpha = d.alpha;
  BltTransformed(s, engine.graphics.screenSurface, d.x, d.y, sx, sy, angle, 0);
  s.alpha = kept;
}

// `drawsp3` n, cell, alpha, x, y, a, b, c, d: drawn through a matrix in thousandths, always
// as an alpha picture (the sprite stays one).
void CmdDrawSp3(Engine& engine) {
  SpriteDraw d = ReadSpriteDraw(engine);
  int32_t m[4];
  for (int32_t& v : m) v = CommaNumber(engine);
  Surface& s = d.sprite->surface;
  s.transMode = kTransAlpha;
  const int32_t kept = s.alpha;
  s.alpha = d.alpha;
  DrawMatrix(engine.graphics.screenSurface, s, d.x, d.y, m[0], m[1], m[2], m[3], W(engine),
             H(engine));
  s.alpha = kept;
}

// `draw`: the window repaints from the screen surface.
void CmdDraw(Engine& engine) {
  PresentScreen(engine);
}

// `ofscpy`: the window's picture back into the screen surface.
void CmdOfscpy(Engine& engine) {
  Graphics& g = engine.graphics;
  g.screenSurface.BltInto(0, 0, W(engine), H(engine), g.windowSurface, 0, 0);
  g.screenSurface.PixelsChanged();
}

// `bgcopy`: as `ofscpy`, and the picture becomes the background.
void CmdBgcopy(Engine& engine) {
  CmdOfscpy(engine);
  Graphics& g = engine.graphics;
  g.backgroundSurface.BltInto(0, 0, W(engine), H(engine), g.screenSurface, 0, 0);
  g.backgroundSurface.tag.clear();
  g.layers.backgroundName = kBgcopyName;
}

// `blt` x, y, w, h, sx, sy[, sw, sh]: part of the button picture stretched onto the window.
void CmdBlt(Engine& engine) {
  const int32_t x = ReadNumber(engine);
  const int32_t y = CommaNumber(engine);
  const int32_t w = CommaNumber(engine);
  const int32_t h = CommaNumber(engine);
  const int32_t sx = CommaNumber(engine);
  const int32_t sy = CommaNumber(engine);
  int32_t sw = w, sh = h;
  if (ReadOptionalComma(engine)) {
    sw = ReadNumber(engine);
    sh = CommaNumber(engine);
  }
  Graphics& g = engine.graphics;
  StretchNearest(g.windowSurface, x, y, w, h, g.buttonSurface, sx, sy, sw, sh);
  PresentWindow(engine);
}

// Bars and numbers: entries outside the tables are read and dropped.
template <typename Entry, size_t N>
Entry* TableEntry(std::array<Entry, N>& table, int32_t n) {
  if (n < 0 || static_cast<size_t>(n) >= N) return nullptr;
  return &table[static_cast<size_t>(n)];
}

void DirtyBar(Engine& engine, const BarEntry& b) {
  AddDirtyRect(engine, b.x, b.y, b.x + b.width, b.y + b.height);
}

// `bar` n, value, x, y, width, height, maximum, colour
void CmdBar(Engine& engine) {
  const int32_t n = ReadNumber(engine);
  BarEntry e;
  e.value = CommaNumber(engine);
  e.x = CommaNumber(engine);
  e.y = CommaNumber(engine);
  e.width = CommaNumber(engine);
  e.height = CommaNumber(engine);
  e.maximum = CommaNumber(engine);
  ReadComma(engine);
  e.colour = ReadColor(engine);
  BarEntry* slot = TableEntry(engine.graphics.barTable, n);
  if (!slot) return;
  if (slot->x != kNoEntry) DirtyBar(engine, *slot);
  *slot = e;
  DirtyBar(engine, e);
}

// `barclear`
void CmdBarClear(Engine& engine) {
  for (BarEntry& b : engine.graphics.barTable) b.x = kNoEntry;
}

void DirtyNumber(Engine& engine, const NumberEntry& e) {
  AddDirtyRect(engine, e.x, e.y, e.x + kNumberCells * e.charWidth, e.y + e.charHeight);
}

// `prnum` n, value, x, y, character width, character height, colour
void CmdPrnum(Engine& engine) {
  const int32_t n = ReadNumber(engine);
  NumberEntry e;
  e.value = CommaNumber(engine);
  e.x = CommaNumber(engine);
  e.y = CommaNumber(engine);
  e.charWidth = CommaNumber(engine);
  e.charHeight = CommaNumber(engine);
  ReadComma(engine);
  e.colour = ReadColor(engine);
  NumberEntry* slot = TableEntry(engine.graphics.numberTable, n);
  if (!slot) return;
  if (slot->x != kNoEntry) DirtyNumber(engine, *slot);
  *slot = e;
  DirtyNumber(engine, e);
}

// `prnumclear`
void CmdPrnumClear(Engine& engine) {
  for (NumberEntry& e : engine.graphics.numberTable) e.x = kNoEntry;
}

// `monocro` off | colour
void CmdMonocro(Engine& engine) {
  LayerState& L = engine.graphics.layers;
  const unsigned char c = PeekByte(engine);
  if (c == 'o' || c == 'O') {
    if (ReadWord(engine) != kMonocroOff) {
      ReportFatalError(engine, text_sjis::kTitleSyntax, text_sjis::kMsgMonocroArgument);
    }
    L.monochrome = 0;
  } else {
    const uint32_t colour = ReadColor(engine);
    L.monoRed = static_cast<int32_t>(colour >> 16);
    L.monoGreen = static_cast<int32_t>((colour >> 8) & 0xFF);
    L.monoBlue = static_cast<int32_t>(colour & 0xFF);
    L.monochrome = 1;
  }
  AddDirtyScreen(engine);
}

// `nega` mode
void CmdNega(Engine& engine) {
  engine.graphics.layers.negaMode = ReadNumber(engine);
  AddDirtyScreen(engine);
}

// `tal` position letter, alpha, effect
void CmdTal(Engine& engine) {
  TextWindowEraseStep(engine, EraseFor::StandingPicture);
  const unsigned char letter = PeekByte(engine);
  if (letter != '\0' && letter != '\n') ++engine.interp.position;
  const int32_t i = StandingIndexOfLetter(letter);
  if (i != kNoStandingPicture) {
    const int32_t alpha = std::clamp(CommaNumber(engine), 0, kByteMax);
    engine.graphics.layers.standingPictures[static_cast<size_t>(i)].surface.alpha = alpha;
    DirtyStandingPicture(engine, i);
  }
  ReadComma(engine);
  ReadEffectAndRun(engine);
}

// `resettimer`
void CmdResetTimer(Engine& engine) {
  engine.graphics.timerBase = engine.platform.clock->NowMs();
}

// `gettimer` %variable: milliseconds since `resettimer`.
void CmdGetTimer(Engine& engine) {
  const int32_t v =
      ReadNumericVariable(engine, text_sjis::kTitleSyntax, text_sjis::kMsgGetTimerArgument);
  StoreLimited(engine, v,
               static_cast<int32_t>(engine.platform.clock->NowMs() - engine.graphics.timerBase));
}

// `waittimer` ms: until `resettimer` + ms; input does not end it.
void CmdWaitTimer(Engine& engine) {
  const uint32_t deadline = engine.graphics.timerBase + static_cast<uint32_t>(ReadNumber(engine));
  WaitUntil(engine, deadline);
}

constexpr CommandEntry kCommands[] = {
    {"bar", CmdBar},
    {"barclear", CmdBarClear},
    {"bgcopy", CmdBgcopy},
    {"bgcpy", CmdBgcopy},
    {"blt", CmdBlt},
    {"draw", CmdDraw},
    {"drawbg", CmdDrawBg},
    {"drawbg2", CmdDrawBg2},
    {"drawclear", CmdDrawClear},
    {"drawfill", CmdDrawFill},
    {"drawsp", CmdDrawSp},
    {"drawsp2", CmdDrawSp2},
    {"drawsp3", CmdDrawSp3},
    {"gettimer", CmdGetTimer},
    {"monocro", CmdMonocro},
    {"nega", CmdNega},
    {"ofscopy", CmdOfscpy},
    {"ofscpy", CmdOfscpy},
    {"prnum", CmdPrnum},
    {"prnumclear", CmdPrnumClear},
    {"resettimer", CmdResetTimer},
    {"tal", CmdTal},
    {"waittimer", CmdWaitTimer},
};

}  // namespace

void DrawBars(Engine& engine, const Rect& area) {
  DrawBarsInto(engine.graphics.composeSurface, engine.graphics.barTable, area);
}

std::span<const CommandEntry> DrawCommands() {
  static const std::vector<CommandEntry> all = [] {
    std::vector<CommandEntry> v(std::begin(kCommands), std::end(kCommands));
    for (auto table : {DrawAnimationCommands(), DrawToolCommands(), DrawTextCommands()}) {
      v.insert(v.end(), table.begin(), table.end());
    }
    return v;
  }();
  return all;
}

}  // namespace mavelt
