#include "graphics/layers.h"

#include "storage/serializer.h"

namespace mavelt {

namespace {
// The backlog's own sprite: its picture is made by the backlog, never reloaded from a tag.
constexpr std::string_view kBacklogSpriteTag = "bklg";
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

}  // namespace mavelt
