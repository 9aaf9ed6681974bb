// Text sprites (`strsp`, `logsp` and their relatives): a block of text laid out on the text
// window's grid inside a box, one cell per colour (the text left, its mask right).

#include "text/text_sprite.h"

#include <algorithm>

#include "core/dispatcher.h"
#include "core/engine.h"
#include "core/reader.h"
#include "graphics/compose.h"
#include "graphics/image_tag.h"
#include "graphics/sprites.h"
#include "text/glyph.h"
#include "text/text_window.h"
#include "text/writer_kinsoku.h"

namespace mavelt {

namespace {

constexpr uint32_t kWhiteColor = 0xFFFFFF;
constexpr int32_t kBoxMargin = 2;
constexpr int32_t kFullAlpha = 255;
// In bytes: a reading cut to 99 bytes gives 49 two-byte cells, and the odd last byte is not drawn.
constexpr size_t kMaxRubyReading = 99;
constexpr std::string_view kTextSpriteTag = "bklg";
// A text sprite never grows past this many bytes of pixels; a larger box draws nothing.
constexpr int64_t kMaxTextSpriteBytes = int64_t{64} << 20;

uint8_t Mul(uint32_t a, uint32_t b) {
  return static_cast<uint8_t>(a * b / 255);
}

// One rendering pass over one picture. Run fills the box, sets the start position for the writing
// direction and lets Walk place characters, open and close ruby and break lines. The position
// advances as it goes, so an object serves for a single Run. Cells become coverage first, and
// PutCell turns that into either mask or colour.
class BlockRenderer {
 public:
  BlockRenderer(Engine& engine, Surface& picture, std::string_view text, uint32_t color, bool mask)
      : engine_(engine), t_(engine.textWindow), pic_(picture), text_(text), mask_(mask) {
    // The low byte goes first, matching the pixel's byte order: 0xFF8000 is stored as 0, 128, 255.
    rgb_[0] = static_cast<uint8_t>(color);
    rgb_[1] = static_cast<uint8_t>(color >> 8);
    rgb_[2] = static_cast<uint8_t>(color >> 16);
  }

  void Run() {
    Fill();
    rw_ = RubyCellWidth(t_);
    rh_ = RubyCellHeight(t_);
    // A single '(' anywhere in the text makes the whole block use the ruby layout, even with
    // rubyOn off.
    ruby_ = text_.find('(') != std::string_view::npos || t_.rubyOn;
    const int32_t reserve = t_.rubyReserve && ruby_ ? rh_ : 0;
    if (t_.vertical) {
      // Vertical text starts in the rightmost column: 23 columns at pitch 26 start at x = 572.
      // With ruby, a pitch wider than the font moves the glyphs left by the difference, leaving
      // that strip for the reading on their right.
      x_ = (t_.textColumns - 1) * t_.pitchX + (ruby_ ? t_.fontWidth - t_.pitchX : 0);
      y_ = 0;
      face_ = "@" + t_.pageFontFace;
    } else {
      x_ = 0;
      // With rubyOn the glyph sits at the bottom of its line, so pitch 28 with font height 26
      // leaves 2 pixels above it; reserve adds a full reading height.
      y_ = (t_.rubyOn ? t_.pitchY - t_.fontHeight : 0) + reserve;
      face_ = t_.pageFontFace;
    }
    // This writes to the text window itself, not to a copy, which is why TextSpriteCommand saves
    // and restores the offsets around the rendering.
    if (!t_.shadowOffsetOn) {
      t_.shadowDX = 1;
      t_.shadowDY = 0;
    }
    Walk(reserve);
  }

 private:
  void Fill() {
    for (int32_t y = 0; y < pic_.height; ++y) {
      uint8_t* row = pic_.Row(y);
      for (int32_t x = 0; x < pic_.width; ++x) {
        uint8_t* p = row + static_cast<size_t>(x) * 3;
        // The colour pass fills the whole box with the text colour, so the soft edges that the
        // mask lets through have no foreign colour in them.
        for (int c = 0; c < 3; ++c) p[c] = mask_ ? 255 : rgb_[c];
      }
    }
  }

  uint8_t* PixelAt(int32_t x, int32_t y) {
    // Cells may hang over the edge of the box; the null result makes callers drop just those
    // pixels.
    if (x < 0 || y < 0 || x >= pic_.width || y >= pic_.height) return nullptr;
    return pic_.At(x, y);
  }

  // One w x h cell of coverage at (x, y).
  void PutCell(const std::vector<uint8_t>& cov, int32_t w, int32_t h, int32_t x, int32_t y,
               bool shadow) {
    const int32_t dx = t_.shadowDX, dy = t_.shadowDY;
    // The shadow goes down in black before the glyph, so the glyph covers it where the two
    // overlap.
    if (!mask_ && shadow) {
      for (int32_t j = 0; j < h; ++j) {
        for (int32_t i = 0; i < w; ++i) {
          if (cov[static_cast<size_t>(j) * w + i] == 0) continue;
          if (uint8_t* q = PixelAt(x + i + dx, y + j + dy)) q[0] = q[1] = q[2] = 0;
        }
      }
    }
    for (int32_t j = 0; j < h; ++j) {
      for (int32_t i = 0; i < w; ++i) {
        const uint8_t a = cov[static_cast<size_t>(j) * w + i];
        if (mask_) {
          // Coverage 200 leaves a mask value of 55. Taking the minimum keeps the more opaque value
          // where cells or shadows overlap, whatever the drawing order.
          const uint8_t keep = static_cast<uint8_t>(255 - a);
          if (uint8_t* p = PixelAt(x + i, y + j)) {
            for (int c = 0; c < 3; ++c) p[c] = std::min(p[c], keep);
          }
          if (!shadow) continue;
          if (uint8_t* q = PixelAt(x + i + dx, y + j + dy)) {
            for (int c = 0; c < 3; ++c) q[c] = std::min(q[c], keep);
          }
          continue;
        }
        if (a == 0) continue;
        uint8_t* p = PixelAt(x + i, y + j);
        // Pixels with three nonzero channels already carry text colour and stay as they are. A
        // pixel blackened by a shadow gets the colour scaled by coverage: channel 200 at coverage
        // 128 becomes 100.
        if (!p || (p[0] != 0 && p[1] != 0 && p[2] != 0)) continue;
        for (int c = 0; c < 3; ++c) p[c] = Mul(rgb_[c], a);
      }
    }
  }

  void DrawCell(unsigned char first, unsigned char second) {
    RasteriseCell(engine_, face_, t_.fontWidth, t_.fontHeight, t_.fontWidth, t_.fontHeight,
                  t_.textBold == 1, t_.textBold == 1, first, second, coverage_);
    PutCell(coverage_, t_.fontWidth, t_.fontHeight, x_, y_, t_.textShadow == 1);
  }

  // The reading over the base that starts at the ruby origin, centred on its span.
  void DrawReading() {
    if (rw_ <= 0 || rh_ <= 0) return;
    const std::string_view reading = reading_.substr(0, std::min(reading_.size(), kMaxRubyReading));
    const int32_t cells = static_cast<int32_t>(reading.size() / 2);
    // Three cells 13 wide over a span of 52 start (52 - 39) / 2 = 6 pixels right of the origin. A
    // reading longer than its span gives a negative offset and overhangs on both sides.
    int32_t x = originX_ + (span_ - cells * rw_) / 2, y = originY_ - rh_;
    if (t_.vertical) {
      x = originX_ + t_.fontWidth;
      y = originY_ + (span_ - cells * rh_) / 2;
    }
    const std::string face = t_.rubyFace.empty() ? face_ : t_.rubyFace;
    for (size_t i = 0; i + 1 < reading.size(); i += 2) {
      RasteriseCell(engine_, face, rw_, rh_, rw_, rh_, true, t_.textBold == 1,
                    static_cast<unsigned char>(reading[i]),
                    static_cast<unsigned char>(reading[i + 1]), coverage_);
      PutCell(coverage_, rw_, rh_, x, y, false);
      if (t_.vertical) {
        y += rh_;
      } else {
        x += rw_;
      }
    }
  }

  void NewLine(int32_t reserve) {
    if (t_.vertical) {
      y_ = 0;
      x_ -= t_.pitchX;
    } else {
      x_ = 0;
      y_ += t_.pitchY + reserve;
    }
  }

  // The ruby base starts: the line may have to break first so that base and reading fit.
  void OpenRuby(size_t at) {
    const size_t slash = text_.find('/', at);
    const size_t close = text_.find(')', at);
    // Without a slash or closing bracket the base runs to the end of the text, because npos is the
    // larger value in both minimums. The count leaves out the '(' and takes two bytes per
    // character, so a base of 4 bytes gives b = 2.
    const size_t baseEnd = std::min(slash, close);
    const int32_t b = static_cast<int32_t>((std::min(baseEnd, text_.size()) - at - 1) / 2);
    int32_t r = 0;
    // A slash after the closing bracket belongs to later text and gives this base no reading.
    if (slash != std::string_view::npos && (close == std::string_view::npos || slash < close)) {
      r = static_cast<int32_t>(
          ((close == std::string_view::npos ? text_.size() : close) - slash - 1) / 2);
    }
    extra_ = 0;
    const int32_t lastX = (t_.textColumns - 1) * t_.pitchX;
    if (t_.vertical) {
      if (r * rh_ > b * t_.fontHeight) {
        extra_ = r * rh_ - b * t_.fontHeight;
        y_ += extra_ / 2;
      }
    } else {
      const int32_t R = r * rw_;
      const bool wide = R > b * t_.pitchX;
      // The wider of base and reading decides whether the line breaks, so the two are never split
      // across lines here.
      if ((wide ? R : b * t_.pitchX) + x_ > lastX) {
        x_ = 0;
        y_ += t_.pitchY + rh_;
      }
      if (wide) {
        // A reading of 3 cells at 13 over one character 26 wide gives extra_ = 39 - 26 = 13. Half
        // of it, 6, is skipped before the base, and Walk skips the same again at the ')'.
        extra_ = R - b * t_.fontWidth;
        x_ += extra_ / 2;
      }
    }
    originX_ = x_;
    originY_ = y_;
    baseStart_ = at;
  }

  // Walks the bytes in order, drawing a cell for each character and then deciding whether the next
  // one still fits on the line. In English mode brackets and slashes are ordinary characters, so
  // no ruby is opened.
  void Walk(int32_t reserve) {
    const bool english = engine_.interp.modes.english != 0;
    const WriterState& ws = engine_.text.writer;
    bool wrapped = false;
    bool inReading = false;
    for (size_t i = 0; i < text_.size();) {
      const unsigned char c = static_cast<unsigned char>(text_[i]);
      if (c == '\0') return;
      if (c == '\n' || c == '\\') {
        // A line break right after an automatic wrap is swallowed; otherwise a line that exactly
        // fills the box would be followed by an empty one.
        if (!wrapped) NewLine(0);
        wrapped = false;
        ++i;
        continue;
      }
      if (!english && c == '(') {
        OpenRuby(i);
        ++i;
        continue;
      }
      if (!english && c == '/' && !inReading) {
        span_ = static_cast<int32_t>((i - baseStart_) * t_.pitchX / 2) + extra_;
        inReading = true;
        reading_ = {};
        readingStart_ = i + 1;
        ++i;
        continue;
      }
      if (!english && c == ')') {
        // The reading is drawn only at the ')', when its full length is known and it can be
        // centred.
        if (inReading) reading_ = text_.substr(readingStart_, i - readingStart_);
        DrawReading();
        inReading = false;
        if (t_.vertical) {
          y_ += extra_ / 2;
        } else {
          x_ += extra_ / 2;
        }
        ++i;
        continue;
      }
      const unsigned char second =
          i + 1 < text_.size() ? static_cast<unsigned char>(text_[i + 1]) : 0;
      // Readings are passed over two bytes at a time to stay on lead bytes, since the second byte
      // of a Shift-JIS character can equal '\\'.
      if (inReading) {
        i += 2;
        continue;
      }
      // Only two NUL bytes end the text: a last single-byte character is drawn alone.
      DrawCell(c, second);
      i += second == '\0' ? 1 : 2;
      wrapped = false;
      // The look-ahead starts at the following character, as i has already moved past the one just
      // drawn.
      const Lookahead ahead = ScanAhead(text_, i, english, ws.noLineEnd);
      const int k = CharactersKeptTogether(ahead, ws.noLineStart, ws.noLineEnd, ws.kinsokuOff != 0);
      if (t_.vertical) {
        y_ += t_.pitchY;
        if (y_ + k * t_.pitchY > (t_.textLines - 1) * t_.pitchY) {
          y_ = 0;
          x_ += t_.pitchX;
          wrapped = true;
          if (x_ >= t_.textColumns * t_.pitchX) return;
        }
      } else {
        x_ += t_.pitchX;
        // With 23 columns at pitch 26 the limit is 572. At x = 546 a group of one ends at 572 and
        // stays, while a group of two moves to the next line.
        if (x_ + k * t_.pitchX > (t_.textColumns - 1) * t_.pitchX) {
          x_ = 0;
          y_ += t_.pitchY + reserve;
          wrapped = true;
          // Text beyond the last line is dropped. The reserve counts as part of each line's
          // height, just as it did in the advance above.
          if (y_ >= t_.textLines * (t_.pitchY + reserve)) return;
        }
      }
    }
  }

  Engine& engine_;
  TextWindow& t_;
  Surface& pic_;
  // A view, like reading_ below, so the caller's string must outlive the renderer.
  std::string_view text_;
  bool mask_;
  uint8_t rgb_[3] = {0, 0, 0};
  std::string face_;
  std::vector<uint8_t> coverage_;
  int32_t x_ = 0, y_ = 0;
  int32_t rw_ = 0, rh_ = 0;
  bool ruby_ = false;
  int32_t originX_ = 0, originY_ = 0, extra_ = 0, span_ = 0;
  size_t baseStart_ = 0, readingStart_ = 0;
  std::string_view reading_;
};

// The text-window settings that `strsp` and `logsp2` put in place around a rendering.
struct GridSettings {
  int32_t columns, lines, fontWidth, fontHeight, pitchX, pitchY, bold, shadow;
};

// Current and Apply must cover the same fields, or a sprite command would leave its own grid
// behind in the text window.
GridSettings Current(const TextWindow& t) {
  return {t.textColumns, t.textLines, t.fontWidth, t.fontHeight,
          t.pitchX,      t.pitchY,    t.textBold,  t.textShadow};
}

void Apply(TextWindow& t, const GridSettings& g) {
  t.textColumns = g.columns;
  t.textLines = g.lines;
  t.fontWidth = g.fontWidth;
  t.fontHeight = g.fontHeight;
  t.pitchX = g.pitchX;
  t.pitchY = g.pitchY;
  t.textBold = g.bold;
  t.textShadow = g.shadow;
}

// The box of a text sprite for the current settings.
void TextSpriteBox(const TextWindow& t, int32_t& w, int32_t& h) {
  // Computed in 64 bits because the factors come from the script. A font wider than its pitch adds
  // the overhang once, for the last column. With 23 columns and 16 lines at pitch 26 x 28, font
  // size 26 and a simple shadow, the box is 598 + 1 + 2 = 601 by 448 + 2 = 450.
  int64_t bw =
      int64_t{t.pitchX} * t.textColumns + std::max<int64_t>(0, int64_t{t.fontWidth} - t.pitchX);
  int64_t bh =
      int64_t{t.pitchY} * t.textLines + std::max<int64_t>(0, int64_t{t.fontHeight} - t.pitchY);
  if (t.textShadow) {
    bw += t.shadowOffsetOn ? std::max(t.shadowDX, 0) : 1;
    if (t.shadowOffsetOn) bh += std::max(t.shadowDY, 0);
  }
  w = static_cast<int32_t>(std::clamp<int64_t>(bw + kBoxMargin, 1, INT32_MAX / 8));
  h = static_cast<int32_t>(std::clamp<int64_t>(bh + kBoxMargin, 1, INT32_MAX / 8));
}

// Builds the sheet as pairs of boxes, colour then mask: with w = 100 the second colour lies at x =
// 200 and its mask at x = 300. An empty colour list counts as one white cell.
void RenderTextSprite(Engine& engine, Surface& surface, std::string_view text,
                      std::vector<uint32_t> colors) {
  if (colors.empty()) colors.push_back(kWhiteColor);
  const int32_t n = static_cast<int32_t>(colors.size());
  int32_t w = 0, h = 0;
  TextSpriteBox(engine.textWindow, w, h);
  const TextWindow& t = engine.textWindow;
  const bool drawable = t.pitchX > 0 && t.pitchY > 0 && t.textColumns > 0 && t.textLines > 0 &&
                        t.fontWidth > 0 && t.fontHeight > 0;
  // A 601 x 450 box takes 1,622,700 bytes per colour, so 41 colours fit under the limit and 42 do
  // not. A rejected box shrinks to 1 x 1 without text, which still leaves a valid picture with n
  // cells.
  if (!drawable || int64_t{2} * w * n * h * 3 > kMaxTextSpriteBytes) {
    w = h = 1;
    text = {};
  }
  surface.Reset();
  surface.Create(2 * w * n, h, 24);
  Surface work;
  work.Create(w, h, 24);
  // The mask does not depend on the colour, so it is rendered once and copied into each cell. The
  // work surface can be reused because every rendering fills it completely first.
  RenderTextBlock(engine, work, text, 0, true);
  for (int32_t k = 0; k < n; ++k) surface.BltInto(2 * k * w + w, 0, w, h, work, 0, 0);
  for (int32_t k = 0; k < n; ++k) {
    RenderTextBlock(engine, work, text, colors[static_cast<size_t>(k)], false);
    surface.BltInto(2 * k * w, 0, w, h, work, 0, 0);
  }
  surface.transMode = kTransAlpha;
  surface.cellCount = n;
  surface.cell = 0;
  surface.animInterval = kNoAnimation;
  surface.animMode = kAnimModeStill;
  surface.alpha = kFullAlpha;
  surface.animStart = engine.platform.clock->NowMs();
  surface.PixelsChanged();
}

// Selects how many arguments the command reads: Current none beyond the position, GlyphOnly the
// font size and gaps, Full also columns, lines, bold, shadow and a list of colours.
enum class Grid { Current, GlyphOnly, Full };

// Saturates instead of overflowing, as both operands are script values.
int32_t Sum(int32_t a, int32_t b) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
}

// Reads the arguments strictly in script order and into locals, so the sprite and the window
// settings stay untouched until all of them have been read.
void TextSpriteCommand(Engine& engine, Grid grid, int32_t visible) {
  const int32_t n = ReadNumber(engine);
  ReadComma(engine);
  const std::string text = ReadStringExpression(engine);
  auto next = [&] {
    ReadComma(engine);
    return ReadNumber(engine);
  };
  const int32_t x = next();
  const int32_t y = next();
  TextWindow& t = engine.textWindow;
  const GridSettings saved = Current(t);
  GridSettings use = saved;
  if (grid == Grid::Full) {
    use.columns = next();
    use.lines = next();
  }
  if (grid != Grid::Current) {
    use.fontWidth = next();
    use.fontHeight = next();
    // The script gives the gap between characters, not the pitch: font width 26 with gap 2 makes
    // pitch 28.
    use.pitchX = Sum(use.fontWidth, next());
    use.pitchY = Sum(use.fontHeight, next());
  }
  if (grid == Grid::Full) {
    use.bold = next();
    use.shadow = next();
  }
  std::vector<uint32_t> colors;
  if (grid == Grid::Full) {
    while (ReadOptionalComma(engine)) colors.push_back(ReadColor(engine));
  }
  Sprite& sp = CheckedSprite(engine, n);
  TextWindowEraseStep(engine, EraseFor::Picture);
  // A visible sprite is marked dirty here with its old position and picture, and again at the end
  // with the new ones; without the first call the old image could stay on screen.
  if (sp.visible) DirtySprite(engine, n);
  sp.x = x;
  sp.y = y;
  sp.tag = std::string(kTextSpriteTag);
  // The sprite's grid is in force only for the rendering, which reads its layout from the text
  // window.
  Apply(t, use);
  const int32_t shadowDX = t.shadowDX, shadowDY = t.shadowDY;
  RenderTextSprite(engine, sp.surface, text, colors);
  t.shadowDX = shadowDX;
  t.shadowDY = shadowDY;
  Apply(t, saved);
  sp.visible = visible;
  if (sp.visible) DirtySprite(engine, n);
}

// The six commands differ only in the grid arguments they read and in the visible value; the forms
// with an h prepare the sprite without showing it.
void CmdStrsp(Engine& engine) {
  TextSpriteCommand(engine, Grid::Full, 1);
}
void CmdStrsph(Engine& engine) {
  TextSpriteCommand(engine, Grid::Full, 0);
}
void CmdLogsp(Engine& engine) {
  TextSpriteCommand(engine, Grid::Current, 1);
}
void CmdLogsph(Engine& engine) {
  TextSpriteCommand(engine, Grid::Current, 0);
}
void CmdLogsp2(Engine& engine) {
  TextSpriteCommand(engine, Grid::GlyphOnly, 1);
}
void CmdLogsph2(Engine& engine) {
  TextSpriteCommand(engine, Grid::GlyphOnly, 0);
}

constexpr CommandEntry kTextSpriteCommands[] = {
    {"strsp", CmdStrsp},   {"strsph", CmdStrsph}, {"logsp", CmdLogsp},
    {"logsph", CmdLogsph}, {"logsp2", CmdLogsp2}, {"logsph2", CmdLogsph2},
};

}  // namespace

void RenderTextBlock(Engine& engine, Surface& picture, std::string_view text, uint32_t color,
                     bool mask) {
  // The caller owns the picture and sets its size; an empty one is left alone.
  if (picture.empty()) return;
  BlockRenderer(engine, picture, text, color, mask).Run();
}

CommandTable TextSpriteCommands() {
  return kTextSpriteCommands;
}

}  // namespace mavelt
