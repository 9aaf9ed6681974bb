#pragma once

// Fonts: finding a face by the names scripts and menus use (Windows Japanese face names among
// them), rasterising one character cell white on black, and listing the fixed-pitch Japanese
// faces. Texts are Shift-JIS on this side of the interface.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace mavelt {

// A font as the text renderer asks for it. height is the cell height in pixels; width is the
// average character width (half a full-width character's advance), as for CreateFont.
struct FontRequest {
  std::string face;  // Shift-JIS; a leading '@' asks for vertical writing
  int32_t width = 0;
  int32_t height = 0;
  bool bold = false;  // weight 700
  bool operator==(const FontRequest&) const = default;
};

// A coverage bitmap, one byte a pixel (0 black .. 255 white), row 0 at the top.
struct CoverageBitmap {
  uint8_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t stride = 0;
};

class Fonts {
 public:
  virtual ~Fonts() = default;
  // The installed family (UTF-8) that a face name maps to; empty when no font is installed.
  virtual std::string FindFace(std::string_view face_sjis) = 0;
  // Draws one cell, two Shift-JIS bytes (one two-byte character or two single-byte ones), white
  // into target with its top-left corner at (x, y), keeping the brighter of what is there and
  // the new coverage (so that a second strike adds weight). A vertical font ('@') draws the
  // cell as a column cell: full-width characters upright in their vertical forms, single-byte
  // ones turned a quarter clockwise; (x, y) is then the cell's top-left corner too.
  virtual void DrawCell(const FontRequest& font, unsigned char first, unsigned char second,
                        CoverageBitmap& target, int32_t x, int32_t y) = 0;
  // Family names (Shift-JIS) of the installed fixed-pitch Japanese faces, sorted.
  virtual std::vector<std::string> ListFixedPitchFaces() = 0;
};

// The host's fonts through fontconfig and FreeType (shaping through HarfBuzz). Libraries are
// opened on first use.
std::unique_ptr<Fonts> CreateSystemFonts();

// Which of the known Japanese families a Windows face name stands for, or empty when it is no
// Windows Japanese face: "IPAGothic", "IPAPGothic", "IPAMincho" or "IPAPMincho". The '@'
// prefix and full-width or half-width letters do not matter.
std::string WindowsFaceFamily(std::string_view face_sjis);

}  // namespace mavelt
