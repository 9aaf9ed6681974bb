#pragma once

// Loading pictures named by image tags: finding the file (loose, in the engine's archives or
// through archive plug-ins), decoding it (BMP, JPEG, PNG, SPB or a decoder plug-in), the mask
// file, the colour filters and the JPEG fallback of `jpegmode`.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/image_tag.h"
#include "graphics/surface.h"

namespace mavelt {

struct Engine;

struct ImageLoaderState {
  // `transmode`: the transparency every picture starts with before its options are read.
  int32_t defaultTransMode = kTransLeftUp;
  // Set around loads that must survive missing pictures (default cursors, save restore):
  // a picture that cannot be found becomes 2 x 2 black.
  int32_t missingPictureTolerance = 0;
  // Archive JPEGs are decoded from memory until that route fails once; then they take the
  // file route for the rest of the run.
  bool inMemoryJpeg = true;
};

// Parses the tag and loads the picture into surface. The same tag already loaded only resets
// the cell. Errors are error boxes; with `jpegmode` a failure may leave the surface without a
// bitmap.
void LoadImageTag(Engine& engine, Surface& surface, std::string_view tag);
// LoadImageTag, then the `jpegmode` fallback. The entry every command uses.
void LoadImage(Engine& engine, Surface& surface, std::string_view tag);

// The name LoadImage retries with under `jpegmode`: after the last `.`, b->j, m->p, p->g.
std::string JpegFallbackTag(std::string_view tag);

// A picture handed over by a decoder plug-in: a BITMAPINFOHEADER followed by its palette, and
// the pixels in DIB layout. Copied into out's bitmap; false when the header is not one of a
// picture the BMP reader understands.
bool SurfaceFromPluginDib(const uint8_t* info, const uint8_t* bits, Surface& out);

// Engine start: `transmode` and the tolerance back to their defaults. The JPEG route keeps its
// state for the whole program.
void ImageLoaderEngineStart(Engine& engine);

// Missing pictures become 2 x 2 black while one of these lives.
class ToleratingMissingPictures {
 public:
  explicit ToleratingMissingPictures(Engine& engine);
  ~ToleratingMissingPictures();
  ToleratingMissingPictures(const ToleratingMissingPictures&) = delete;
  ToleratingMissingPictures& operator=(const ToleratingMissingPictures&) = delete;

 private:
  Engine& engine_;
  int32_t saved_;
};

// The string-sprite renderer of the text engine: makes the picture of a `:s` tag into surface,
// one cell per colour, each the text in that colour followed by its coverage mask. The surface's
// attributes (alpha, premultiplied, cells) are set before the call. The text is resolved
// (string variables already read); an absent fontType means the `mojitype` setting.
void RenderStringSprite(Engine& engine, Surface& surface, const StringSpriteTag& request);

}  // namespace mavelt
