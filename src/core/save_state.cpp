#include "core/save_state.h"

#include <algorithm>

#include "core/engine.h"
#include "storage/serializer.h"

namespace mavelt {

namespace {

constexpr int32_t kBarCount = 100;
constexpr int32_t kBarFields = 7;  // value, x, y, width, height, maximum, colour
constexpr int32_t kNumberCount = 100;
constexpr int32_t kNumberFields = 6;  // value, x, y, character width and height, colour
constexpr int32_t kNoCdTrack = -1;
constexpr int32_t kNoBar = -1;  // as a bar's x

void ReservedInts(Serializer& s, int count) {
  for (int i = 0; i < count; ++i) s.ReservedInt();
}

// A field of a subsystem not built yet whose "nothing" is not 0: written as that value,
// dropped on reading.
void Placeholder(Serializer& s, int32_t value) {
  s.Int(value);
}

}  // namespace

void Sync(Serializer& s, CallStack& stack) {
  int32_t depth = stack.count;
  s.Int(depth);
  if (depth < 0 || depth > kCallStackSize) {
    s.MarkDamaged();
    stack.count = 0;
    return;
  }
  stack.count = depth;
  for (int32_t i = 0; i < depth; ++i) s.Int(stack.entries[static_cast<size_t>(i)]);
}

void SyncLocalVariables(Serializer& s, Variables& vars) {
  int32_t border = std::clamp(vars.firstGlobal, 0, kVariableCount);
  for (int32_t v = 0; v < border; ++v) {
    s.Int(vars.numeric[v]);
    s.String(vars.strings[v]);
  }
}

void SyncArrayElements(Serializer& s, Variables& vars) {
  for (ArrayRecord& array : vars.arrays) {
    for (int32_t& element : array.elements) s.Int(element);
  }
}

void SyncSaveRecord(Serializer& s, Engine& engine) {
  TextState& text = engine.text;
  LayerState& layers = engine.graphics.layers;
  int32_t version = kSaveRecordVersion;
  s.Int(version);
  ReservedInts(s, 2);  // bold and shadowed text
  s.ReservedInt();     // length of the backlog page in progress (the page is never saved)
  s.ReservedInt();     // right-click menu mode
  ReservedInts(s, 3);  // text colour: red, blue, green
  s.ReservedString();  // click cursor pictures: page end, then line end
  s.ReservedString();
  ReservedInts(s, 2);  // window effect and its time
  s.ReservedString();  // window effect picture
  ReservedInts(s, 2);  // text left and top
  s.Int(text.textColumns);
  s.Int(text.textLines);
  ReservedInts(s, 4);  // font width and height, pitch x and y
  s.ReservedInt();     // window colour
  s.ReservedInt();     // character delay
  ReservedInts(s, 4);  // window rectangle
  s.ReservedString();  // window picture
  ReservedInts(s, 6);  // click cursors: relative flags, offsets x, offsets y
  s.String(layers.backgroundName);
  auto& standing = layers.standingPictures;
  for (StandingPicture& p : standing) s.String(p.tag);
  for (StandingPicture& p : standing) s.Int(p.x);
  for (StandingPicture& p : standing) s.Int(p.y);
  for (StandingPicture& p : standing) s.Int(p.surface.cell);
  for (StandingPicture& p : standing) s.Int(p.surface.alpha);
  for (Sprite& sprite : layers.sprites) Sync(s, sprite);
  SyncLocalVariables(s, engine.vars);
  Sync(s, engine.interp.callStack);
  s.Int(layers.monochrome);
  s.Int(layers.monoBlue);
  s.Int(layers.monoGreen);
  s.Int(layers.monoRed);
  s.Int(layers.negaMode);
  s.ReservedString();  // MIDI name
  s.ReservedString();  // wave name
  Placeholder(s, kNoCdTrack);
  ReservedInts(s, 4);  // looping: MIDI, wave, CD, music
  s.ReservedInt();     // music saved flag
  s.ReservedString();  // music name
  s.Int(text.eraseWindow);
  s.Int(text.textMode);
  if (version >= 1) {
    for (int32_t i = 0; i < kBarCount; ++i) {
      s.ReservedInt();  // value
      Placeholder(s, kNoBar);
      ReservedInts(s, kBarFields - 2);
    }
    ReservedInts(s, kNumberCount * kNumberFields);
  }
  s.ReservedInt();  // unused
  s.Int(layers.allSpritesHidden);
  s.ReservedInt();     // backlog on
  s.ReservedString();  // button picture (btndef)
  SyncArrayElements(s, engine.vars);
  ReservedInts(s, 2);  // effect speed, window erased on characters
  s.ReservedString();  // loopbgm intro
  s.ReservedString();  // loopbgm loop
  ReservedInts(s, 3);  // ruby on, width, height
  s.ReservedString();  // ruby face
  s.ReservedInt();     // ruby reserve
  for (Sprite2& sprite : layers.sprites2) Sync(s, sprite);
  s.ReservedInt();  // page tag set
  s.Int(text.tagHandled);
  s.ReservedInt();  // page committed
  s.ReservedInt();  // page tag set, again
  s.Int(layers.allSpritesHidden);
  s.Int(layers.allSprites2Hidden);
  s.ReservedInt();     // loop point flag
  s.ReservedString();  // loop point text
}

std::vector<uint8_t> SaveRecordOf(Engine& engine) {
  std::vector<uint8_t> record;
  auto s = Serializer::Writer(record);
  SyncSaveRecord(s, engine);
  return record;
}

void TakeSavePoint(Engine& engine) {
  SavePoint& point = engine.savePoint;
  engine.interp.savePointTaken = 1;
  point.position = engine.interp.position;
  point.appended = 0;
  point.due = true;
}

void SettleSavePoint(Engine& engine) {
  SavePoint& point = engine.savePoint;
  if (!point.due) return;
  point.due = false;
  point.record.clear();  // keeps its capacity: no allocation per save point
  auto s = Serializer::Writer(point.record);
  SyncSaveRecord(s, engine);
}

const std::vector<uint8_t>& SavePointRecord(Engine& engine) {
  SettleSavePoint(engine);
  return engine.savePoint.record;
}

}  // namespace mavelt
