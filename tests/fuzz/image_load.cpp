// The whole picture load on arbitrary tags, against a small game folder with loose pictures and
// an archive: parsing, every route, masks, cells and filters. The first byte chooses the
// settings; the rest is the tag. Error boxes are an ordinary outcome; crashes are not.

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "../unit/image_test_pictures.h"
#include "platform/posix/posix_files.h"
#include "authoring/tka_writer.h"
#include "core/engine.h"
#include "core/error_box.h"
#include "fuzz_game.h"
#include "graphics/bmp.h"
#include "graphics/image_loader.h"
#include "graphics/spb_surface.h"
#include "platform/headless/headless_platform.h"
#include "storage/lzss.h"
#include "storage/spb.h"

namespace {

using mavelt::test::Rgba;

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

// Copies a byte string into the vector form that WriteFile and the archive entries take; embedded
// zero bytes survive because the whole range is copied.
std::vector<uint8_t> Bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

// The game folder, made once for the run.
const std::string& GameDir() {
  // Must be constructed before dir, whose initializer writes into this folder. Being static, it
  // lives until the process ends, so every run reads the same files.
  static const mavelt::fuzz::FuzzFolder folder(
      mavelt::fuzz::MakeFuzzFolderPath("mavelt-fuzz-images"));
  static const std::string dir = [] {
    const std::string& d = folder.path;
    // The factors keep each channel within a byte at the sizes used below: in the 5 x 3 JPEG the
    // largest x is 4, giving 160 for the first channel and 240 for the last.
    auto gradient = [](int x, int y) {
      return Rgba{static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 60), 90,
                  static_cast<uint8_t>(x * 60)};
    };
    const std::vector<uint8_t> png = Bytes(mavelt::test::MakePng(4, 2, gradient, true));
    const std::vector<uint8_t> jpeg = Bytes(mavelt::test::MakeJpeg(5, 3, JCS_RGB, gradient));
    mavelt::Surface rgb;
    rgb.Create(3, 2, 24);
    mavelt::Surface pal;
    pal.Create(4, 2, 8);
    const std::vector<uint8_t> bmp = mavelt::EncodeBmp(rgb);
    WriteFile(d + "/x.png", png);
    WriteFile(d + "/j.jpg", jpeg);
    WriteFile(d + "/c.bmp", bmp);
    WriteFile(d + "/pal.bmp", mavelt::EncodeBmp(pal));
    WriteFile(d + "/s.spb", mavelt::EncodeSpb(rgb));
    // The entry names differ from the loose files' names, so a tag reaches these only through the
    // archive. The last field is the unpacked size; the SPB entry passes 0 there.
    std::vector<mavelt::TkaFileEntry> entries = {
        {"lz.bmp", mavelt::kArchiveLzss, mavelt::EncodeLzss(bmp.data(), bmp.size()),
         static_cast<uint32_t>(bmp.size())},
        {"sp.bmp", mavelt::kArchiveSpb, mavelt::EncodeSpb(rgb), 0},
        {"raw.bmp", mavelt::kArchiveStored, bmp, static_cast<uint32_t>(bmp.size())},
        {"p.jpg", mavelt::kArchiveStored, jpeg, static_cast<uint32_t>(jpeg.size())},
        {"i.png", mavelt::kArchiveStored, png, static_cast<uint32_t>(png.size())},
    };
    WriteFile(d + "/arc.tka", mavelt::BuildTkaArchive(entries));
    return d;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  mavelt::PosixFiles files(GameDir());
  mavelt::HeadlessPlatform host(files, {});
  mavelt::Engine engine(host.platform());
  // Bits 0 to 4 are switches, bits 5 and 6 a number from 0 to 3, and bit 7 is ignored. For
  // example, 0x29 sets noloaderror and archiveMode to 1 and defaultTransMode to 1.
  const uint8_t flags = data[0];
  engine.settings.noloaderror = flags & 1;
  engine.settings.jpegmode = flags >> 1 & 1;
  engine.graphics.imageLoader.missingPictureTolerance = flags >> 2 & 1;
  engine.storage.archiveMode = flags >> 3 & 1;
  engine.settings.filelog = flags >> 4 & 1;
  engine.graphics.imageLoader.defaultTransMode = flags >> 5 & 3;
  // The explicit length keeps zero bytes inside the tag; a one-byte input gives an empty tag.
  const std::string tag(reinterpret_cast<const char*>(data + 1), size - 1);
  mavelt::Surface surface;
  try {
    mavelt::LoadImage(engine, surface, tag);
    // The second load meets a surface and engine already used by the first. It is skipped when the
    // first throws.
    mavelt::LoadImage(engine, surface, tag);
  } catch (const mavelt::FatalError&) {
  }
  return 0;
}
