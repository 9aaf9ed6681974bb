// The picture tools for game authors: BMP files cut into pieces, joined side by side and made
// into alpha pictures, and a picture decoded into the background. They read and write in the
// game folder; what they write goes through OutputPath, so names stay inside it.

#include <algorithm>
#include <optional>
#include <string>

#include "core/dispatcher.h"
#include "core/engine.h"
#include "core/reader.h"
#include "graphics/bmp.h"
#include "graphics/draw_commands.h"
#include "graphics/draw_pixels.h"
#include "graphics/image_loader.h"
#include "platform/files.h"
#include "platform/output_files.h"

namespace mavelt {

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr char kOutFolder[] = "out";
constexpr char kChainFile[] = "out.bmp";
constexpr char kBlackSuffix[] = "_b.bmp";
constexpr char kWhiteSuffix[] = "_w.bmp";
constexpr char kBmpExtension[] = ".bmp";
constexpr char kBlackFolder[] = "b\\";
constexpr char kWhiteFolder[] = "w\\";
constexpr char kOutPrefix[] = "out\\";

int32_t CommaNumber(Engine& engine) {
  ReadComma(engine);
  return ReadNumber(engine);
}

// A BMP file of the game folder (never from an archive); empty when missing or unreadable.
Surface ReadBmpFile(Engine& engine, const std::string& name) {
  Surface s;
  if (auto bytes = engine.platform.files->ReadAll(name, Links::Follow)) {
    if (!DecodeBmp(bytes->data(), bytes->size(), s)) s.Free();
  }
  return s;
}

// The w x h area at (sx, sy) of a 24- or 8-bit picture as a new 24-bit picture.
Surface Area24(const Surface& from, int32_t sx, int32_t sy, int32_t w, int32_t h) {
  Surface out;
  out.Create(std::max(w, 0), std::max(h, 0), 24);
  StretchNearest(out, 0, 0, w, h, from, sx, sy, w, h);
  return out;
}

void Write(Engine& engine, const std::string& name, const DibImage& image) {
  if (auto path = OutputPath(*engine.platform.files, name)) WriteBmpFile(*path, image);
}

// `bmpcut` tag, columns, rows: pieces written as _TAGij.bmp.
void CmdBmpcut(Engine& engine) {
  const std::string tag = ReadStringExpression(engine);
  const int32_t columns = CommaNumber(engine);
  const int32_t rows = CommaNumber(engine);
  Surface picture;
  LoadImage(engine, picture, tag);
  if (columns < 1 || rows < 1) return;
  const int32_t pw = picture.CellWidth() / columns, ph = picture.height / rows;
  for (int32_t j = 0; j < rows; ++j) {
    for (int32_t i = 0; i < columns; ++i) {
      const Surface piece = Area24(picture, i * pw, j * ph, pw, ph);
      Write(engine, "_" + tag + std::to_string(i) + std::to_string(j) + kBmpExtension, piece);
    }
  }
}

enum class AlphaTool { BlackAndWhite, BlackOnly, Folders };

// `bw2a`, `bw2a2`, `bw2a3` name: an alpha picture (image left, mask right) from the picture
// drawn on black and on white, written into the folder "out".
void MakeAlphaPicture(Engine& engine, AlphaTool tool) {
  const std::string name = ReadStringExpression(engine);
  Surface bk =
      ReadBmpFile(engine, tool == AlphaTool::Folders ? kBlackFolder + name : name + kBlackSuffix);
  if (bk.empty()) return;
  bk = Area24(bk, 0, 0, bk.CellWidth(), bk.height);
  const int32_t w = bk.width, h = bk.height;
  Surface wt;
  if (tool == AlphaTool::BlackOnly) {
    wt.Create(w, h, 24);
    wt.FillColor(0, 0, w, h, kWhite);
  } else {
    wt =
        ReadBmpFile(engine, tool == AlphaTool::Folders ? kWhiteFolder + name : name + kWhiteSuffix);
    if (wt.empty()) return;
    wt = Area24(wt, 0, 0, w, h);
  }
  MaskFromBlackAndWhite(bk, wt, w);
  int32_t t = 0, r = 0;
  if (tool != AlphaTool::Folders) MaskTrim(wt, w, t, r);
  const int32_t iw = w - 2 * t, ih = h - r;
  Surface out;
  out.Create(2 * iw, ih, 24);
  out.BltInto(0, 0, iw, ih, bk, t, r);
  out.BltInto(iw, 0, iw, ih, wt, t, r);
  if (!MakeOutputFolder(*engine.platform.files, kOutFolder)) return;
  Write(engine, kOutPrefix + name + (tool == AlphaTool::Folders ? "" : kBmpExtension), out);
}

void CmdBw2a(Engine& engine) {
  MakeAlphaPicture(engine, AlphaTool::BlackAndWhite);
}
void CmdBw2a2(Engine& engine) {
  MakeAlphaPicture(engine, AlphaTool::BlackOnly);
}
void CmdBw2a3(Engine& engine) {
  MakeAlphaPicture(engine, AlphaTool::Folders);
}

// `chainbmp` file: the picture appended on the right of "out.bmp".
void CmdChainbmp(Engine& engine) {
  const std::string file = ReadStringExpression(engine);
  const Surface p = ReadBmpFile(engine, file);
  if (p.empty()) return;
  const Surface o = ReadBmpFile(engine, kChainFile);
  if (o.empty()) {
    Write(engine, kChainFile, p);
    return;
  }
  const int32_t ow = o.CellWidth(), pw = p.CellWidth();
  Surface out;
  out.Create(ow + pw, p.height, 24);
  StretchNearest(out, 0, 0, ow, o.height, o, 0, 0, ow, o.height);
  StretchNearest(out, ow, 0, pw, p.height, p, 0, 0, pw, p.height);
  Write(engine, kChainFile, out);
}

// `convgif` file: a picture decoded into the top-left of the background; the background's tag
// and name and the dirty rectangle stay.
void CmdConvgif(Engine& engine) {
  const std::string file = ReadStringExpression(engine);
  Surface picture;
  LoadImage(engine, picture, file);
  Surface& bg = engine.graphics.backgroundSurface;
  const std::string tag = bg.tag;
  StretchNearest(bg, 0, 0, picture.CellWidth(), picture.height, picture, 0, 0, picture.CellWidth(),
                 picture.height);
  bg.tag = tag;
}

constexpr CommandEntry kCommands[] = {
    {"bmpcut", CmdBmpcut}, {"bw2a", CmdBw2a},         {"bw2a2", CmdBw2a2},
    {"bw2a3", CmdBw2a3},   {"chainbmp", CmdChainbmp}, {"convgif", CmdConvgif},
};

}  // namespace

std::span<const CommandEntry> DrawToolCommands() {
  return kCommands;
}

}  // namespace mavelt
