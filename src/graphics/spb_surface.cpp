/*
 * Converts between SPB streams and 24-bit surfaces by passing a BgrPicture to or from the codec in
 * storage/spb.h.
 */
#include "graphics/spb_surface.h"

#include <utility>

#include "storage/spb.h"

namespace mavelt {

namespace {

constexpr int32_t kSpbBits = 24;

}  // namespace

bool DecodeSpb(const uint8_t* data, size_t size, Surface& out) {
  BgrPicture picture;
  if (!DecodeSpb(data, size, picture)) return false;
  // Both lay rows out alike: the bytes move over whole.
  if (Surface::StrideFor(picture.width, kSpbBits) != picture.stride) return false;
  // Create sets the geometry; the decoded bytes then replace its buffer, which fits because the
  // strides were found equal.
  out.Create(picture.width, picture.height, kSpbBits);
  out.pixels = std::move(picture.pixels);
  return true;
}

std::vector<uint8_t> EncodeSpb(const Surface& picture) {
  if (picture.bitsPerPixel != kSpbBits) return {};
  BgrPicture plain{picture.width, picture.height, picture.stride, picture.pixels};
  return EncodeSpb(plain);
}

}  // namespace mavelt
