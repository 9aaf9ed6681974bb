/*
 * Turns the engine's state into the flat save record and back. SyncSaveRecord walks the fields
 * once for both directions, so their order here is the layout; adding, dropping or moving one
 * shifts all that follows. The small helpers do the same for the call stack, the local variables
 * and the array elements. A save point is taken in two steps: TakeSavePoint notes it, and
 * SettleSavePoint later writes the record into engine.savePoint, which has to happen before the
 * saved state changes.
 */
#include "core/save_state.h"

#include <algorithm>

#include "core/engine.h"
#include "storage/serializer.h"

namespace mavelt {

void Sync(Serializer& s, CallStack& stack) {
  int32_t depth = stack.count;
  s.Int(depth);
  // The depth may come from a record, so it is checked before it bounds the loop over the fixed
  // entries. A bad one leaves an empty stack and reads no entries.
  if (depth < 0 || depth > kCallStackSize) {
    s.MarkDamaged();
    stack.count = 0;
    return;
  }
  stack.count = depth;
  for (int32_t i = 0; i < depth; ++i) s.Int(stack.entries[static_cast<size_t>(i)]);
}

void SyncLocalVariables(Serializer& s, Variables& vars) {
  // The border itself is not in the record: reading needs the same firstGlobal as writing did.
  // With firstGlobal 200, variables 0 to 199 are covered; a value past the table is cut to
  // kVariableCount, a negative one to 0.
  int32_t border = std::clamp(vars.firstGlobal, 0, kVariableCount);
  for (int32_t v = 0; v < border; ++v) {
    s.Int(vars.numeric[v]);
    s.String(vars.strings[v]);
  }
}

void SyncArrayElements(Serializer& s, Variables& vars) {
  // Neither the number of arrays nor their sizes are written, so a read fills the arrays as they
  // are declared at that moment.
  for (ArrayRecord& array : vars.arrays) {
    for (int32_t& element : array.elements) s.Int(element);
  }
}

void SyncSaveRecord(Serializer& s, Engine& engine) {
  TextState& text = engine.text;
  TextWindow& tw = engine.textWindow;
  Graphics& graphics = engine.graphics;
  LayerState& layers = graphics.layers;
  int32_t version = kSaveRecordVersion;
  s.Int(version);
  s.Int(tw.textBold);
  s.Int(tw.textShadow);
  // The length of the backlog page in progress; its bytes are not saved, so a load keeps the
  // page in progress empty and drops the length.
  int32_t pageLength = static_cast<int32_t>(engine.text.backlog.pageRecord.size());
  s.Int(pageLength);
  if (s.reading()) EmptyPageRecord(engine);
  s.Int(engine.sysmenu.rightClickEnabled);  // `rmode`
  s.Int(tw.textRed);
  s.Int(tw.textBlue);
  s.Int(tw.textGreen);
  s.String(tw.waitCursor[0].image);
  s.String(tw.waitCursor[1].image);
  s.Int(tw.windowEffect);
  s.Int(tw.windowEffectTime);
  s.String(tw.windowEffectImage);
  s.Int(tw.textLeft);
  s.Int(tw.textTop);
  s.Int(tw.textColumns);
  s.Int(tw.textLines);
  s.Int(tw.fontWidth);
  s.Int(tw.fontHeight);
  s.Int(tw.pitchX);
  s.Int(tw.pitchY);
  s.Int(tw.windowColor);
  s.Int(tw.charDelay);
  s.Int(tw.windowX1);
  s.Int(tw.windowY1);
  s.Int(tw.windowX2);
  s.Int(tw.windowY2);
  s.String(tw.windowImageName);
  for (WaitCursor& c : tw.waitCursor) s.Int(c.relative);
  for (WaitCursor& c : tw.waitCursor) s.Int(c.offsetX);
  for (WaitCursor& c : tw.waitCursor) s.Int(c.offsetY);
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
  Audio& audio = engine.audio;
  s.String(audio.midiName);
  s.String(audio.waveName);
  s.Int(audio.cdTrack);
  s.Bool(audio.midiLooping);
  s.Bool(audio.waveLooping);
  s.Bool(audio.cdLooping);
  s.Bool(audio.musicLooping);
  // The music's name only when it is to come back: saved, and not the voice's music.
  s.Bool(audio.musicSaved);
  // On a read musicSaved already holds the record's value here. The string takes its place in the
  // record even when empty, so that the fields behind it keep theirs.
  std::string music = audio.musicSaved && !audio.voiceMusicMark ? audio.musicName : std::string();
  s.String(music);
  // Without this condition a record that holds no music to bring back would wipe the current name.
  if (s.reading() && audio.musicSaved && !audio.voiceMusicMark) audio.musicName = music;
  s.Int(tw.eraseWindow);
  s.Int(text.textMode);
  // On a read version is now the record's own number, so an older record skips both tables and
  // goes on with the next field.
  if (version >= 1) {
    for (BarEntry& bar : graphics.barTable) Sync(s, bar);
    for (NumberEntry& number : graphics.numberTable) Sync(s, number);
  }
  s.ReservedInt();  // unused
  s.Int(layers.allSpritesHidden);
  s.Int(engine.text.backlog.backlogOn);
  s.String(graphics.buttons.pictureTag);
  SyncArrayElements(s, engine.vars);
  s.Int(graphics.effectSettings.effectSpeed);
  s.Int(tw.eraseWindowOnCharacters);
  s.String(audio.introName);
  s.String(audio.loopName);
  s.Int(tw.rubyOn);
  s.Int(tw.rubyWidth);
  s.Int(tw.rubyHeight);
  s.String(tw.rubyFace);
  s.Int(tw.rubyReserve);
  for (Sprite2& sprite : layers.sprites2) Sync(s, sprite);
  s.Int(text.backlog.pageTagSet);
  s.Int(text.tagHandled);
  s.Int(text.backlog.pageCommitted);
  // This field and allSpritesHidden stand in the record a second time; on a read the later copy is
  // the one that stays.
  s.Int(text.backlog.pageTagSet);
  s.Int(layers.allSpritesHidden);
  s.Int(layers.allSprites2Hidden);
  s.Bool(audio.loopPointSet);
  s.String(audio.loopPointText);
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
  // Kept at once, since the script position moves on before the record is settled.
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
  const Graphics& g = engine.graphics;
  // When this is false screenCopyPicture keeps whatever an earlier save point left, so the flag
  // has to be tested before the picture is used.
  point.screenCopy = g.layers.backgroundName == kScreenCopyBackground;
  if (point.screenCopy) {
    // Copied into the kept bitmap's room: no allocation while the size stays.
    point.screenCopyPicture.dib() = g.backgroundSurface.dib();
  }
}

// The reference is to the engine's own buffer: the next save point that settles rewrites it.
const std::vector<uint8_t>& SavePointRecord(Engine& engine) {
  SettleSavePoint(engine);
  return engine.savePoint.record;
}

}  // namespace mavelt
