#include "graphics/image_loader.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "base/chars.h"
#include "core/engine.h"
#include "core/error_box.h"
#include "core/messages.h"
#include "core/name_log.h"
#include "graphics/bmp.h"
#include "graphics/jpeg_decoder.h"
#include "graphics/png_decoder.h"
#include "graphics/spb_surface.h"
#include "platform/files.h"
#include "plugins/plugin_call.h"
#include "plugins/plugin_loader.h"
#include "storage/archive.h"
#include "storage/lzss.h"

namespace mavelt {

namespace text_sjis {
namespace {
// TKAアーカイブからファイル%sがみつかりません
constexpr std::string_view kFmtNotInArchive =
    "TKA\x83"
    "A\x81[\x83J\x83"
    "C\x83u\x82\xa9\x82\xe7\x83t\x83@\x83"
    "C\x83\x8b%s\x82\xaa\x82\xdd\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1";
// ファイル%sを開けません。
constexpr std::string_view kFmtCannotOpen =
    "\x83t\x83@\x83"
    "C\x83\x8b%s\x82\xf0\x8aJ\x82\xaf\x82\xdc\x82\xb9\x82\xf1\x81"
    "B";
// BMPが圧縮されていません
constexpr std::string_view kMsgBmpNotCompressed =
    "BMP\x82\xaa\x88\xb3\x8fk\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1";
// JPEGがロード出来ません。OLEが使えません
constexpr std::string_view kMsgJpegFailed =
    "JPEG\x82\xaa\x83\x8d\x81[\x83h\x8fo\x97\x88\x82\xdc\x82\xb9\x82\xf1\x81"
    "BOLE\x82\xaa\x8eg\x82\xa6\x82\xdc\x82\xb9\x82\xf1";
// 画像指定タグ:mファイル名のときは複数セル画像はサポートしていません。
constexpr std::string_view kMsgMaskMultiCell =
    "\x89\xe6\x91\x9c\x8ew\x92\xe8\x83^\x83O:m\x83t\x83@\x83"
    "C\x83\x8b\x96\xbc\x82\xcc\x82\xc6\x82\xab\x82\xcd\x95\xa1\x90\x94\x83Z\x83\x8b\x89\xe6\x91\x9c"
    "\x82\xcd\x83T\x83|\x81[\x83g\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1\x81"
    "B";
// ロード失敗!
constexpr std::string_view kMsgLoadFailed = "\x83\x8d\x81[\x83h\x8e\xb8\x94s!";
// フルカラー画像以外ではフィルタはかけられません
constexpr std::string_view kMsgFilterNeedsFullColor =
    "\x83t\x83\x8b\x83J\x83\x89\x81[\x89\xe6\x91\x9c\x88\xc8\x8aO\x82\xc5\x82\xcd\x83t\x83"
    "B\x83\x8b\x83^\x82\xcd\x82\xa9\x82\xaf\x82\xe7\x82\xea\x82\xdc\x82\xb9\x82\xf1";
// ロードエラー(JPEGMODE)
constexpr std::string_view kTitleJpegmodeLoad = "\x83\x8d\x81[\x83h\x83G\x83\x89\x81[(JPEGMODE)";
}  // namespace
}  // namespace text_sjis

namespace {

constexpr int32_t kBlankPictureSize = 2;  // a tolerated missing picture
constexpr int32_t kMaxChannel = 255;
constexpr int kBgrBytes = 3;
constexpr int kPaletteEntryBytes = 4;
// Slack after an LZSS-coded BMP: the decoder may write a little past the unpacked size.
constexpr uint32_t kLzssSlack = 20;
// An LZSS-coded BMP larger than the largest picture (four bytes a pixel and a header) is damaged.
constexpr uint64_t kMaxUnpackedPictureBytes = uint64_t{kMaxPicturePixels} * 4 + 65536;
// `GetPicture` flags: the source is a file name, or a block of the file's bytes.
constexpr int32_t kPluginSourceFile = 0;
constexpr int32_t kPluginSourceMemory = 1;

// The `GetPicture` entry of a decoder plug-in. The two blocks it returns are the plug-in's
// malloc'd memory (the shared-object counterpart of local-memory handles) and freed here.
using GetPictureProc = int32_t (*)(const char* source, intptr_t length, uint32_t flags, void** info,
                                   void** bits, void* progress, intptr_t userData);
constexpr int32_t kPluginSuccess = 0;

bool CallPicturePlugin(Engine& engine, std::string_view dll, int32_t flags, const void* source,
                       size_t length, Surface& out) {
  auto proc = reinterpret_cast<GetPictureProc>(GetPluginProc(engine, dll, "GetPicture"));
  if (!proc) return false;
  void* info = nullptr;
  void* bits = nullptr;
  int32_t result = 0;
  try {
    result = CallPlugin(engine, proc, [&] {
      return proc(static_cast<const char*>(source), static_cast<intptr_t>(length),
                  static_cast<uint32_t>(flags), &info, &bits, nullptr, 0);
    });
  } catch (...) {
    // An engine error inside the plug-in's calls: its blocks are still ours to free.
    std::free(info);
    std::free(bits);
    throw;
  }
  bool ok = result == kPluginSuccess && info && bits &&
            SurfaceFromPluginDib(static_cast<const uint8_t*>(info),
                                 static_cast<const uint8_t*>(bits), out);
  std::free(info);
  std::free(bits);
  return ok;
}

// The text after the last `.`, lower case; empty without a dot.
std::string ExtensionOf(std::string_view name) {
  size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string() : LowerAscii(name.substr(dot + 1));
}

bool DecodePngFor(const uint8_t* data, size_t size, Surface& out) {
  return DecodePng(data, size, out.transMode == kTransAlpha, out.cellCount, out);
}
bool DecodeJpegAny(const uint8_t* data, size_t size, Surface& out) {
  return DecodeJpeg(data, size, out);
}

// How a built-in format is read from the engine's archives.
enum class ArchiveRoute {
  StoredJpeg,      // stored plain, decoded from memory or a temporary copy
  CompressedBmp,   // LZSS or SPB only: a plain BMP entry is refused
  StoredPng,       // the stored bytes; a temporary copy when they do not decode
  LikeOtherNames,  // through a decoder plug-in, as any unknown extension
};

// The built-in decoders, by extension (lower case). A decoder leaves the surface untouched
// when it fails; only a JPEG failure is an error box of its own.
struct BuiltinDecoder {
  std::string_view extension;
  bool (*decode)(const uint8_t* data, size_t size, Surface& out);
  ArchiveRoute archive;
};
constexpr BuiltinDecoder kBuiltinDecoders[] = {
    {"bmp", DecodeBmp, ArchiveRoute::CompressedBmp},
    {"jpg", DecodeJpegAny, ArchiveRoute::StoredJpeg},
    {"jpeg", DecodeJpegAny, ArchiveRoute::StoredJpeg},
    {"png", DecodePngFor, ArchiveRoute::StoredPng},
    {"spb", DecodeSpb, ArchiveRoute::LikeOtherNames},
};

const BuiltinDecoder* BuiltinDecoderFor(std::string_view ext) {
  for (const BuiltinDecoder& d : kBuiltinDecoders) {
    if (d.extension == ext) return &d;
  }
  return nullptr;
}

// The DLL of the first `spi` registration for ext, or none.
std::optional<std::string> DecoderPluginFor(Engine& engine, const std::string& ext) {
  for (const std::string& registration : engine.settings.pictureDecoders) {
    size_t bar = registration.find('|');
    if (bar == std::string::npos) continue;
    if (LowerAscii(std::string_view(registration).substr(bar + 1)) == ext) {
      return registration.substr(0, bar);
    }
  }
  return std::nullopt;
}

// A temporary copy, deleted when loading ends however it ends.
struct TempCopy {
  std::string path;
  TempCopy() = default;
  TempCopy(const TempCopy&) = delete;
  TempCopy& operator=(const TempCopy&) = delete;
  ~TempCopy() {
    if (!path.empty()) RemoveHostFile(path);
  }
};

class PictureLoad {
 public:
  PictureLoad(Engine& engine, Surface& surface, const ImageTag& tag)
      : engine_(engine),
        state_(engine.graphics.imageLoader),
        surface_(surface),
        tag_(tag),
        name_(tag.fileName),
        ext_(ExtensionOf(tag.fileName)),
        decoder_(BuiltinDecoderFor(ext_)),
        silent_(engine.settings.jpegmode != 0 || engine.settings.noloaderror != 0) {}

  void Run() {
    if (engine_.settings.filelog) NameLogAdd(engine_.interp.fileLog, name_);
    Find();
    if (tag_.hasMask) CombineMask();
    if (engine_.settings.jpegmode == 0 && surface_.empty()) {
      ReportFatalError(engine_, text_sjis::kTitleError, text_sjis::kMsgLoadFailed);
    }
    if (!surface_.empty()) Filter();
  }

 private:
  void Find() {
    std::optional<std::string> loose;
    if (engine_.platform.files) loose = engine_.platform.files->Resolve(name_, Links::Follow);
    if (loose) return DecodeLoose(*loose, true);
    if (engine_.storage.archiveMode) {
      std::optional<ArchiveLocation> entry = LocateArchiveEntry(engine_, name_);
      const ArchiveRoute route = decoder_ ? decoder_->archive : ArchiveRoute::LikeOtherNames;
      if (route == ArchiveRoute::StoredJpeg || route == ArchiveRoute::CompressedBmp) {
        if (!entry) return NotFound(text_sjis::kTitleError, text_sjis::kFmtNotInArchive);
        return route == ArchiveRoute::StoredJpeg ? ArchiveJpeg(*entry) : ArchiveBmp(*entry);
      }
      if (entry && route == ArchiveRoute::StoredPng) {
        if (ArchivePng(*entry)) return;
      } else if (entry) {
        std::optional<std::string> dll = DecoderPluginFor(engine_, ext_);
        if (!dll) return NoDecoder();
        std::vector<uint8_t> bytes;
        if (ReadArchiveEntry(engine_, *entry, bytes) &&
            CallPicturePlugin(engine_, *dll, kPluginSourceMemory, bytes.data(), bytes.size(),
                              surface_)) {
          return;
        }
      }
    }
    std::string copy = name_;
    if (!FetchResourceToTemp(engine_, copy)) {
      return NotFound(text_sjis::kTitleLoad, text_sjis::kFmtCannotOpen);
    }
    temp_.path = copy;
    DecodeLoose(copy, false);
  }

  // Not-found handling: a blank picture when tolerated, else the message unless silenced.
  void NotFound(std::string_view title, std::string_view format) {
    if (state_.missingPictureTolerance) {
      surface_.Create(kBlankPictureSize, kBlankPictureSize, 24);
      return;
    }
    if (!silent_) ReportFatalError(engine_, title, FormatText(format, {name_}));
  }
  void NoDecoder() { NotFound(text_sjis::kTitleLoad, text_sjis::kFmtCannotOpen); }

  // A file of the host file system, decoded by its extension: a game file (read through the
  // game's files, which may be kept in memory) or a temporary copy.
  void DecodeLoose(const std::string& hostPath, bool gameFile) {
    if (!decoder_) {
      std::optional<std::string> dll = DecoderPluginFor(engine_, ext_);
      if (!dll) return NoDecoder();
      CallPicturePlugin(engine_, *dll, kPluginSourceFile, hostPath.c_str(), 0, surface_);
      return;
    }
    std::optional<std::vector<uint8_t>> bytes =
        gameFile ? engine_.platform.files->ReadAll(name_, Links::Follow) : ReadHostFile(hostPath);
    const bool decoded = bytes && decoder_->decode(bytes->data(), bytes->size(), surface_);
    if (!decoded && decoder_->archive == ArchiveRoute::StoredJpeg) JpegFault();
  }

  [[noreturn]] void JpegFault() {
    ReportFatalError(engine_, text_sjis::kTitleError, text_sjis::kMsgJpegFailed);
  }

  // A JPEG must be stored uncompressed: its unpacked size is read from the entry as it is.
  void ArchiveJpeg(const ArchiveLocation& entry) {
    std::vector<uint8_t> bytes;
    if (state_.inMemoryJpeg) {
      if (ReadArchiveBytes(engine_, entry, entry.unpackedSize, bytes) &&
          DecodeJpeg(bytes.data(), bytes.size(), surface_)) {
        return;
      }
      state_.inMemoryJpeg = false;
    }
    // The file route takes the entry's stored bytes.
    if (!ReadArchiveEntry(engine_, entry, bytes) ||
        !DecodeJpeg(bytes.data(), bytes.size(), surface_)) {
      JpegFault();
    }
  }

  void ArchiveBmp(const ArchiveLocation& entry) {
    if (entry.kind == kArchiveStored) {
      ReportFatalError(engine_, text_sjis::kTitleError, text_sjis::kMsgBmpNotCompressed);
    }
    std::vector<uint8_t> bytes;
    if (!ReadArchiveEntry(engine_, entry, bytes)) return;
    if (entry.kind == kArchiveSpb) {
      DecodeSpb(bytes.data(), bytes.size(), surface_);
      return;
    }
    if (entry.unpackedSize > kMaxUnpackedPictureBytes) return;
    std::vector<uint8_t> unpacked(size_t{entry.unpackedSize} + kLzssSlack);
    DecodeLzss(bytes.data(), bytes.size(), unpacked.data(), unpacked.size());
    DecodeBmp(unpacked.data(), unpacked.size(), surface_);
  }

  // PNG is built in: decoded from the entry's stored bytes like a plug-in picture.
  bool ArchivePng(const ArchiveLocation& entry) {
    std::vector<uint8_t> bytes;
    return ReadArchiveEntry(engine_, entry, bytes) &&
           DecodePngFor(bytes.data(), bytes.size(), surface_);
  }

  // The `m` option: picture on the left, the mask file's top-left part on the right.
  void CombineMask() {
    if (surface_.cellCount > 1) {
      ReportFatalError(engine_, text_sjis::kTitleError, text_sjis::kMsgMaskMultiCell);
    }
    if (surface_.empty()) return;
    const int32_t w = surface_.CellWidth();
    const int32_t h = surface_.height;
    Surface combined;
    combined.Create(2 * w, h, 24);
    CopyAsBgr(surface_, combined, 0);
    Surface mask;
    LoadImage(engine_, mask, tag_.maskFile);
    CopyAsBgr(mask, combined, w);
    surface_.Reset();
    surface_.width = combined.width;
    surface_.height = combined.height;
    surface_.bitsPerPixel = combined.bitsPerPixel;
    surface_.stride = combined.stride;
    surface_.pixels = std::move(combined.pixels);
    surface_.transMode = kTransAlpha;
  }

  // Copies the top-left part of source that fits into the columns from x0 of a 24-bit target,
  // reading 8-bit pictures through their palette. Pixels the source lacks stay black.
  static void CopyAsBgr(const Surface& source, Surface& target, int32_t x0) {
    if (source.empty()) return;
    const int32_t w = std::min(source.width, target.width - x0);
    const int32_t h = std::min(source.height, target.height);
    for (int32_t y = 0; y < h; ++y) {
      uint8_t* dst = target.At(x0, y);
      const uint8_t* row = source.At(0, y);
      for (int32_t x = 0; x < w; ++x, dst += kBgrBytes) {
        if (source.bitsPerPixel == 24) {
          std::copy_n(row + static_cast<size_t>(x) * kBgrBytes, kBgrBytes, dst);
        } else if (source.bitsPerPixel == 8) {
          size_t entry = static_cast<size_t>(row[x]) * kPaletteEntryBytes;
          if (entry + kBgrBytes <= source.palette.size()) {
            std::copy_n(source.palette.data() + entry, kBgrBytes, dst);
          }
        }
      }
    }
  }

  // Brightness, then colour multipliers, on the first cell's visible columns.
  void Filter() {
    if (!tag_.brightness && !tag_.hasColorMultipliers) return;
    if (surface_.bitsPerPixel != 24) {
      ReportFatalError(engine_, text_sjis::kTitleError, text_sjis::kMsgFilterNeedsFullColor);
    }
    const int32_t w = std::min(surface_.CellWidth(), surface_.width);
    auto scale = [](uint8_t& c, int32_t factor) {
      int64_t v = int64_t{c} * factor / kMaxChannel;
      c = static_cast<uint8_t>(std::clamp<int64_t>(v, 0, kMaxChannel));
    };
    for (int32_t y = 0; y < surface_.height; ++y) {
      uint8_t* p = surface_.At(0, y);
      for (int32_t x = 0; x < w; ++x, p += kBgrBytes) {
        if (tag_.brightness) {
          for (int i = 0; i < kBgrBytes; ++i) scale(p[i], *tag_.brightness);
        }
        if (tag_.hasColorMultipliers) {
          scale(p[0], tag_.blueMultiplier);
          scale(p[1], tag_.greenMultiplier);
          scale(p[2], tag_.redMultiplier);
        }
      }
    }
  }

  Engine& engine_;
  ImageLoaderState& state_;
  Surface& surface_;
  const ImageTag& tag_;
  const std::string& name_;
  const std::string ext_;
  const BuiltinDecoder* const decoder_;  // null: a decoder plug-in or none
  const bool silent_;
  TempCopy temp_;
};

uint32_t NowMs(Engine& engine) {
  return engine.platform.clock ? engine.platform.clock->NowMs() : 0;
}

void LoadStringSprite(Engine& engine, Surface& surface, ImageTag& tag) {
  StringSpriteTag& request = tag.stringTag;
  if (request.textVariable >= 0) {
    if (request.textVariable >= kVariableCount) {
      ReportFatalError(engine, text_sjis::kTitleTag, text_sjis::kMsgBadTag);
    }
    request.text = engine.vars.strings[request.textVariable];
  }
  surface.premultiplied = tag.premultiplied;
  surface.cell = 0;
  RenderStringSprite(engine, surface, request);
}

}  // namespace

void LoadImageTag(Engine& engine, Surface& surface, std::string_view tagText) {
  if (!surface.tag.empty() && surface.tag == tagText) {
    surface.cell = 0;
    return;
  }
  surface.Reset();
  surface.tag = std::string(tagText);
  ImageTag tag;
  ImageTagError error;
  if (!ParseImageTag(tagText, engine.graphics.imageLoader.defaultTransMode, tag, error)) {
    ReportFatalError(engine, error.title, error.message);
  }
  surface.animStart = NowMs(engine);
  if (tag.layerSprite) {
    surface.Create(1, 1, 24);
    surface.transMode = kTransLeftUp;
    return;
  }
  surface.transMode = tag.transMode;
  surface.keyRed = tag.keyRed;
  surface.keyGreen = tag.keyGreen;
  surface.keyBlue = tag.keyBlue;
  surface.keyIndex = tag.keyIndex;
  surface.cellCount = tag.cellCount;
  surface.animInterval = tag.animInterval;
  surface.cellDurations = tag.cellDurations;
  surface.animMode = tag.animMode;
  if (tag.stringSprite) return LoadStringSprite(engine, surface, tag);
  PictureLoad(engine, surface, tag).Run();
}

std::string JpegFallbackTag(std::string_view tag) {
  std::string changed(tag);
  size_t dot = changed.rfind('.');
  if (dot == std::string::npos) return changed;
  const char kFrom[] = {'b', 'm', 'p'};
  const char kTo[] = {'j', 'p', 'g'};
  for (size_t i = 0; i < std::size(kFrom) && dot + 1 + i < changed.size(); ++i) {
    if (changed[dot + 1 + i] == kFrom[i]) changed[dot + 1 + i] = kTo[i];
  }
  return changed;
}

void LoadImage(Engine& engine, Surface& surface, std::string_view tag) {
  LoadImageTag(engine, surface, tag);
  if (engine.settings.jpegmode == 0 || !surface.empty()) return;
  std::string changed = JpegFallbackTag(tag);
  LoadImageTag(engine, surface, changed);
  if (surface.empty()) ReportFatalError(engine, text_sjis::kTitleJpegmodeLoad, changed);
}

void ImageLoaderEngineStart(Engine& engine) {
  ImageLoaderState& state = engine.graphics.imageLoader;
  state.defaultTransMode = kTransLeftUp;
  state.missingPictureTolerance = 0;
}

bool SurfaceFromPluginDib(const uint8_t* info, const uint8_t* bits, Surface& out) {
  constexpr uint32_t kInfoHeaderSize = 40;
  constexpr uint32_t kLargestInfoHeader = 124;  // BITMAPV5HEADER
  constexpr uint32_t kBitfields = 3;
  constexpr size_t kBitfieldMasksBytes = 12;
  constexpr size_t kFileHeaderSize = 14;
  constexpr uint32_t kMaxBitCount = 32;
  if (!info || !bits) return false;
  auto u16 = [info](size_t at) { return static_cast<uint32_t>(info[at] | info[at + 1] << 8); };
  auto u32 = [&u16](size_t at) { return u16(at) | u16(at + 2) << 16; };
  const uint32_t headerSize = u32(0);
  if (headerSize < kInfoHeaderSize || headerSize > kLargestInfoHeader) return false;
  const int32_t width = static_cast<int32_t>(u32(4));
  const int32_t height = static_cast<int32_t>(u32(8));
  const uint32_t bitCount = u16(14);
  const uint32_t compression = u32(16);
  const uint32_t sizeImage = u32(20);
  const uint32_t colorsUsed = u32(32);
  if (width < 1 || width > kMaxBmpDimension || height == 0 || height < -kMaxBmpDimension ||
      height > kMaxBmpDimension || bitCount < 1 || bitCount > kMaxBitCount) {
    return false;
  }
  const size_t paletteEntries =
      colorsUsed ? colorsUsed : (bitCount <= 8 ? size_t{1} << bitCount : 0);
  if (paletteEntries > static_cast<size_t>(kPaletteSize)) return false;
  const size_t masks =
      compression == kBitfields && headerSize == kInfoHeaderSize ? kBitfieldMasksBytes : 0;
  const size_t infoBytes = headerSize + masks + paletteEntries * kPaletteEntryBytes;
  const size_t rows = static_cast<size_t>(height < 0 ? -int64_t{height} : height);
  const size_t pixelBytes =
      compression == 0 || compression == kBitfields
          ? static_cast<size_t>(DibImage::StrideFor(width, static_cast<int32_t>(bitCount))) * rows
          : sizeImage;
  if (pixelBytes > kMaxUnpackedPictureBytes) return false;
  // The same picture as a BMP file in memory, for the BMP reader.
  std::vector<uint8_t> file(kFileHeaderSize + infoBytes + pixelBytes);
  auto put32 = [&file](size_t at, uint64_t v) {
    for (int i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  file[0] = 'B';
  file[1] = 'M';
  put32(2, file.size());
  put32(10, kFileHeaderSize + infoBytes);
  std::copy_n(info, infoBytes, file.data() + kFileHeaderSize);
  std::copy_n(bits, pixelBytes, file.data() + kFileHeaderSize + infoBytes);
  return DecodeBmp(file.data(), file.size(), out);
}

ToleratingMissingPictures::ToleratingMissingPictures(Engine& engine)
    : engine_(engine), saved_(engine.graphics.imageLoader.missingPictureTolerance) {
  engine.graphics.imageLoader.missingPictureTolerance = 1;
}

ToleratingMissingPictures::~ToleratingMissingPictures() {
  engine_.graphics.imageLoader.missingPictureTolerance = saved_;
}

}  // namespace mavelt
