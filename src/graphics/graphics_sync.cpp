// The saved fields of the graphics state, for the save record.

#include "graphics/graphics.h"
#include "graphics/layers.h"

#include "storage/serializer.h"

namespace mavelt {

namespace {
// The backlog's own sprite: its picture is made by the backlog, never reloaded from a tag.
constexpr std::string_view kBacklogSpriteTag = "bklg";
// A colour kept as 0xRRGGBB, stored as an int.
void Colour(Serializer& s, uint32_t& colour) {
  int32_t v = static_cast<int32_t>(colour);
  s.Int(v);
  colour = static_cast<uint32_t>(v);
}

}  // namespace

void Sync(Serializer& s, Sprite& sprite) {
  std::string tag = sprite.tag == kBacklogSpriteTag ? std::string() : sprite.tag;
  s.String(tag);
  if (s.reading()) sprite.tag = std::move(tag);
  s.Int(sprite.x);
  s.Int(sprite.y);
  s.Int(sprite.visible);
  s.Int(sprite.surface.cell);
  s.Int(sprite.surface.alpha);
}

void Sync(Serializer& s, Sprite2& sprite) {
  s.String(sprite.tag);
  s.Int(sprite.centreX);
  s.Int(sprite.centreY);
  s.Int(sprite.scaleX);
  s.Int(sprite.scaleY);
  s.Int(sprite.angle);
  s.Int(sprite.visible);
  s.Int(sprite.surface.alpha);
  s.Int(sprite.additive);
}

void Sync(Serializer& s, BarEntry& bar) {
  s.Int(bar.value);
  s.Int(bar.x);
  s.Int(bar.y);
  s.Int(bar.width);
  s.Int(bar.height);
  s.Int(bar.maximum);
  Colour(s, bar.colour);
}

void Sync(Serializer& s, NumberEntry& number) {
  s.Int(number.value);
  s.Int(number.x);
  s.Int(number.y);
  s.Int(number.charWidth);
  s.Int(number.charHeight);
  Colour(s, number.colour);
}

}  // namespace mavelt
