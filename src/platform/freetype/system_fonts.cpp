// Fonts on fontconfig (finding and listing faces), FreeType (outlines to coverage) and
// HarfBuzz (the vertical forms of punctuation, brackets and the long-vowel mark).

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>

#include "platform/encoding.h"
#include "platform/fonts.h"

namespace mavelt {

namespace {

// Synthetic bold widens strokes by this fraction of the em.
constexpr int kBoldStrengthDivisor = 32;
// Rendered cells kept; a page of text uses a few hundred.
constexpr size_t kMaxCachedCells = 8192;
constexpr char32_t kProbeKana = 0x3042;  // HIRAGANA LETTER A: a face without it has no kana

// One cell's coverage, at its offset from the cell's top-left corner.
struct RenderedCell {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;
};

struct OpenFace {
  FT_Face face = nullptr;
  hb_font_t* shaper = nullptr;  // for the vertical forms
  bool needsEmbolden = false;
};

struct CellKey {
  std::string face;
  int32_t width;
  int32_t height;
  bool bold;
  uint16_t bytes;
  bool operator==(const CellKey&) const = default;
};

struct CellKeyHash {
  size_t operator()(const CellKey& k) const {
    size_t h = std::hash<std::string>{}(k.face);
    h ^= (static_cast<size_t>(k.width) * 0x9E3779B1u) ^ (static_cast<size_t>(k.height) << 20) ^
         (static_cast<size_t>(k.bytes) << 40) ^ (k.bold ? 0x5555 : 0);
    return h;
  }
};

bool FaceHasKana(FcPattern* font) {
  FcCharSet* charset = nullptr;
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &charset) != FcResultMatch) return false;
  return FcCharSetHasChar(charset, kProbeKana);
}

class SystemFonts final : public Fonts {
 public:
  ~SystemFonts() override {
    for (auto& [key, f] : faces_) {
      if (f.shaper) hb_font_destroy(f.shaper);
      if (f.face) FT_Done_Face(f.face);
    }
    if (library_) FT_Done_FreeType(library_);
    if (config_) FcConfigDestroy(config_);
  }

  std::string FindFace(std::string_view face_sjis) override {
    if (!Ready()) return {};
    auto [file, index, family, bold] = Resolve(face_sjis, false);
    (void)file;
    (void)index;
    (void)bold;
    return family;
  }

  void DrawCell(const FontRequest& font, unsigned char first, unsigned char second,
                CoverageBitmap& target, int32_t x, int32_t y) override {
    if (font.width <= 0 || font.height <= 0 || !Ready()) return;
    CellKey key{font.face, font.width, font.height, font.bold,
                static_cast<uint16_t>(first << 8 | second)};
    auto it = cells_.find(key);
    if (it == cells_.end()) {
      if (cells_.size() >= kMaxCachedCells) cells_.clear();
      it = cells_.emplace(key, Render(font, first, second)).first;
    }
    const RenderedCell& cell = it->second;
    // Brighter of the two, clipped to the target.
    int32_t x0 = std::max(0, x + cell.left), y0 = std::max(0, y + cell.top);
    int32_t x1 = std::min(target.width, x + cell.left + cell.width);
    int32_t y1 = std::min(target.height, y + cell.top + cell.height);
    for (int32_t ty = y0; ty < y1; ++ty) {
      const uint8_t* src = cell.pixels.data() +
                           static_cast<size_t>(ty - y - cell.top) * cell.width +
                           (x0 - x - cell.left);
      uint8_t* dst = target.pixels + static_cast<size_t>(ty) * target.stride;
      for (int32_t tx = x0; tx < x1; ++tx, ++src) dst[tx] = std::max(dst[tx], *src);
    }
  }

  std::vector<std::string> ListFixedPitchFaces() override {
    std::vector<std::string> out;
    if (!Ready()) return out;
    FcPattern* pattern = FcPatternCreate();
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddLangSet(pattern, FC_LANG, langs);
    FcLangSetDestroy(langs);
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_SPACING, nullptr);
    FcFontSet* set = FcFontList(config_, pattern, objects);
    std::set<std::string> names;
    for (int i = 0; set && i < set->nfont; ++i) {
      int spacing = FC_PROPORTIONAL;
      FcPatternGetInteger(set->fonts[i], FC_SPACING, 0, &spacing);
      FcChar8* family = nullptr;
      // Japanese fixed-pitch fonts are marked dual width (full and half), not mono.
      if (spacing >= FC_DUAL &&
          FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch) {
        names.insert(Utf8ToSjis(reinterpret_cast<const char*>(family)));
      }
    }
    if (set) FcFontSetDestroy(set);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    out.assign(names.begin(), names.end());
    return out;
  }

 private:
  bool Ready() {
    if (tried_) return library_ != nullptr;
    tried_ = true;
    config_ = FcInitLoadConfigAndFonts();
    if (!config_ || FT_Init_FreeType(&library_) != 0) library_ = nullptr;
    return library_ != nullptr;
  }

  // The file of a face name: the Windows Japanese faces by their counterparts, any other name
  // when fontconfig has that family with kana, else the best Japanese fixed-pitch font.
  std::tuple<std::string, int, std::string, bool> Resolve(std::string_view face_sjis, bool bold) {
    std::string name(face_sjis);
    if (!name.empty() && name[0] == '@') name.erase(0, 1);
    std::string mapped = WindowsFaceFamily(name);
    std::string family = mapped.empty() ? SjisToUtf8(name) : mapped;
    auto found = Match(family, bold, true);
    if (std::get<0>(found).empty() && !mapped.empty() && mapped.find('P') != std::string::npos) {
      // The proportional counterpart is missing: its fixed-pitch sister will do.
      std::string fixed = mapped;
      fixed.erase(fixed.find('P'), 1);
      found = Match(fixed, bold, true);
    }
    if (std::get<0>(found).empty()) found = Match("", bold, false);
    return found;
  }

  // fontconfig's match for a family; with exact the result must be that family and have kana.
  // An empty family asks for the best Japanese fixed-pitch face.
  std::tuple<std::string, int, std::string, bool> Match(const std::string& family, bool bold,
                                                        bool exact) {
    FcPattern* pattern = FcPatternCreate();
    if (!family.empty()) {
      FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    }
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("ja"));
    FcPatternAddLangSet(pattern, FC_LANG, langs);
    FcLangSetDestroy(langs);
    if (family.empty()) FcPatternAddInteger(pattern, FC_SPACING, FC_DUAL);
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcConfigSubstitute(config_, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* font = FcFontMatch(config_, pattern, &result);
    FcPatternDestroy(pattern);
    std::tuple<std::string, int, std::string, bool> out;
    if (!font) return out;
    FcChar8* file = nullptr;
    FcChar8* matched = nullptr;
    int index = 0;
    int weight = FC_WEIGHT_REGULAR;
    FcPatternGetString(font, FC_FILE, 0, &file);
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    FcPatternGetInteger(font, FC_WEIGHT, 0, &weight);
    bool sameFamily = false;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &matched) == FcResultMatch; ++i) {
      if (!family.empty() &&
          FcStrCmpIgnoreCase(matched, reinterpret_cast<const FcChar8*>(family.c_str())) == 0) {
        sameFamily = true;
      }
    }
    FcPatternGetString(font, FC_FAMILY, 0, &matched);
    if (file && (!exact || (sameFamily && FaceHasKana(font)))) {
      out = {reinterpret_cast<const char*>(file), index,
             matched ? reinterpret_cast<const char*>(matched) : "", weight >= FC_WEIGHT_BOLD};
    }
    FcPatternDestroy(font);
    return out;
  }

  OpenFace* Open(const std::string& face_sjis, bool bold) {
    std::string key = face_sjis + (bold ? "\x01" : "");
    auto it = faces_.find(key);
    if (it != faces_.end()) return it->second.face ? &it->second : nullptr;
    OpenFace& f = faces_[key];
    auto [file, index, family, boldFace] = Resolve(face_sjis, bold);
    (void)family;
    if (file.empty() || FT_New_Face(library_, file.c_str(), index, &f.face) != 0) {
      f.face = nullptr;
      return nullptr;
    }
    f.needsEmbolden = bold && !boldFace;
    f.shaper = hb_ft_font_create_referenced(f.face);
    return &f;
  }

  // The glyph of a character, in its vertical form when asked.
  FT_UInt GlyphIndex(OpenFace& f, char32_t cp, bool verticalForm) {
    if (!verticalForm) return FT_Get_Char_Index(f.face, cp);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(&cp), 1, 0, 1);
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer, HB_SCRIPT_HIRAGANA);
    hb_buffer_set_language(buffer, hb_language_from_string("ja", -1));
    static const hb_feature_t kVertical[] = {
        {HB_TAG('v', 'e', 'r', 't'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
        {HB_TAG('v', 'r', 't', '2'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    };
    hb_ft_font_changed(f.shaper);
    hb_shape(f.shaper, buffer, kVertical, 2);
    unsigned int count = 0;
    hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    FT_UInt glyph = count > 0 ? info[0].codepoint : 0;
    hb_buffer_destroy(buffer);
    return glyph;
  }

  // Renders one glyph at pen (penX, penY: the baseline origin in cell pixels, y down) into
  // the cell's coverage, transformed when turned.
  void RenderGlyph(OpenFace& f, FT_UInt glyph, bool turned, int32_t penX, int32_t penY,
                   std::vector<uint8_t>& canvas, int32_t cw, int32_t ch, int32_t margin) {
    FT_Matrix turn{0, 1 << 16, -(1 << 16), 0};  // a quarter clockwise
    FT_Set_Transform(f.face, turned ? &turn : nullptr, nullptr);
    if (FT_Load_Glyph(f.face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0) return;
    FT_GlyphSlot slot = f.face->glyph;
    if (f.needsEmbolden && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
      FT_Pos strength =
          FT_MulFix(f.face->units_per_EM, f.face->size->metrics.y_scale) / kBoldStrengthDivisor;
      FT_Outline_EmboldenXY(&slot->outline, strength, 0);
    }
    if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return;
    const FT_Bitmap& bm = slot->bitmap;
    int32_t left = penX + slot->bitmap_left + margin;
    int32_t top = penY - slot->bitmap_top + margin;
    for (int32_t r = 0; r < static_cast<int32_t>(bm.rows); ++r) {
      int32_t yy = top + r;
      if (yy < 0 || yy >= ch) continue;
      const uint8_t* src = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
      for (int32_t c = 0; c < static_cast<int32_t>(bm.width); ++c) {
        int32_t xx = left + c;
        if (xx < 0 || xx >= cw) continue;
        uint8_t& d = canvas[static_cast<size_t>(yy) * cw + xx];
        d = std::max(d, src[c]);
      }
    }
  }

  RenderedCell Render(const FontRequest& font, unsigned char first, unsigned char second) {
    RenderedCell out;
    bool vertical = !font.face.empty() && font.face[0] == '@';
    OpenFace* f = Open(font.face, font.bold);
    if (!f) return out;
    // The cell: a full-width character's advance (twice the average width) by the height;
    // vertical cells are the same turned (the font's height lies across the column).
    const int32_t across = font.height, along = 2 * font.width;
    const int32_t cw = vertical ? across : along, ch = vertical ? along : across;
    const int32_t margin = std::max(cw, ch) / 4;  // room for strokes past the cell
    const int32_t canvasW = cw + 2 * margin, canvasH = ch + 2 * margin;
    std::vector<uint8_t> canvas(static_cast<size_t>(canvasW) * canvasH, 0);
    // The baseline splits the height as the font's ascender and descender do.
    const FT_Short asc = f->face->ascender, desc = static_cast<FT_Short>(-f->face->descender);
    const int32_t ascent = asc + desc > 0 ? font.height * asc / (asc + desc) : font.height;

    char both[3] = {static_cast<char>(first), static_cast<char>(second), 0};
    std::vector<std::pair<char32_t, bool>> chars;  // code point, full width
    if (IsSjisLead(first)) {
      std::string utf8 = SjisToUtf8(std::string_view(both, 2));
      chars.push_back({Decode(utf8), true});
    } else {
      for (int i = 0; i < 2; ++i) {
        if (both[i] == 0) break;
        chars.push_back({Decode(SjisToUtf8(std::string_view(both + i, 1))), false});
      }
    }
    for (size_t i = 0; i < chars.size(); ++i) {
      auto [cp, full] = chars[i];
      if (cp == 0xFFFD || cp == ' ' || cp == 0x3000) continue;
      if (!vertical || full) {
        // Upright: em width along x, height along y.
        FT_Set_Pixel_Sizes(f->face, static_cast<FT_UInt>(vertical ? across : along),
                           static_cast<FT_UInt>(vertical ? along : across));
        FT_UInt glyph = GlyphIndex(*f, cp, vertical);
        int32_t penX = static_cast<int32_t>(i) * font.width;
        int32_t baseline = vertical ? along * asc / std::max(1, asc + desc) : ascent;
        RenderGlyph(*f, glyph, false, penX, baseline, canvas, canvasW, canvasH, margin);
      } else {
        // A single-byte character in a column: turned a quarter clockwise, its top to the
        // right, one half cell down the column each.
        FT_Set_Pixel_Sizes(f->face, static_cast<FT_UInt>(along), static_cast<FT_UInt>(across));
        FT_UInt glyph = GlyphIndex(*f, cp, false);
        int32_t penX = across - ascent;
        int32_t penY = static_cast<int32_t>(i) * font.width;
        RenderGlyph(*f, glyph, true, penX, penY, canvas, canvasW, canvasH, margin);
      }
    }
    FT_Set_Transform(f->face, nullptr, nullptr);
    // Keep only the inked box, so that drawing the cell touches no more than it must.
    int32_t x0 = canvasW, y0 = canvasH, x1 = -1, y1 = -1;
    for (int32_t yy = 0; yy < canvasH; ++yy) {
      for (int32_t xx = 0; xx < canvasW; ++xx) {
        if (canvas[static_cast<size_t>(yy) * canvasW + xx] == 0) continue;
        x0 = std::min(x0, xx);
        x1 = std::max(x1, xx);
        y0 = std::min(y0, yy);
        y1 = std::max(y1, yy);
      }
    }
    if (x1 < 0) return out;
    out.left = x0 - margin;
    out.top = y0 - margin;
    out.width = x1 - x0 + 1;
    out.height = y1 - y0 + 1;
    out.pixels.resize(static_cast<size_t>(out.width) * out.height);
    for (int32_t yy = 0; yy < out.height; ++yy) {
      std::memcpy(out.pixels.data() + static_cast<size_t>(yy) * out.width,
                  canvas.data() + static_cast<size_t>(y0 + yy) * canvasW + x0,
                  static_cast<size_t>(out.width));
    }
    return out;
  }

  static char32_t Decode(const std::string& utf8) {
    if (utf8.empty()) return 0;
    unsigned char c = static_cast<unsigned char>(utf8[0]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra && k < static_cast<int>(utf8.size()); ++k) {
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[k]) & 0x3F);
    }
    return cp;
  }

  bool tried_ = false;
  FcConfig* config_ = nullptr;
  FT_Library library_ = nullptr;
  std::map<std::string, OpenFace> faces_;
  std::unordered_map<CellKey, RenderedCell, CellKeyHash> cells_;
};

}  // namespace

std::unique_ptr<Fonts> CreateSystemFonts() {
  return std::make_unique<SystemFonts>();
}

}  // namespace mavelt
