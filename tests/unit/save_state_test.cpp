// The save record: what a save point keeps, read back into a reset engine.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/engine.h"
#include "core/save_state.h"
#include "core/startup.h"
#include "debug/state_dump.h"
#include "sprite_test_game.h"
#include "storage/serializer.h"

namespace mavelt::test {
namespace {

// The dump without the screen's hash: reading a record restores fields, the load rebuilds the
// picture.
std::string DumpWithoutScreen(Engine& engine) {
  std::string dump = DumpStateJson(engine);
  size_t at = dump.find("\"screen\"");
  size_t end = dump.find('\n', at);
  return dump.erase(at, end - at);
}

void ReadRecord(Engine& engine, const std::vector<uint8_t>& record) {
  auto s = Serializer::Reader(record);
  SyncSaveRecord(s, engine);
  EXPECT_FALSE(s.truncated());
  EXPECT_FALSE(s.damaged());
  EXPECT_EQ(s.remaining(), 0u);
}

TEST(SaveState, RecordReadIntoAResetEngineRestoresTheSavedState) {
  SpriteGame s;
  s.Picture("red.png", 8, 8, Rgba{255, 0, 0, 255});
  s.Run("dim ?0[3]\n",
        "mov %1,5:mov $2,\"abc\":mov ?0[2],7:mov %250,9\n"
        "bg white,1\n"
        "lsp 3,\":c;red.png\",20,30\n"
        "lsp 4,\":c;red.png\",1,2:vsp 4,0\n"
        "ld l,\":c;red.png\",1\n"
        "gosub *sub\n"
        "*sub\n"
        "end\n");
  ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::End) << s.Error();
  Engine& e = s.engine();
  // The sound as a playing game would have it (the run itself plays nothing).
  e.audio.musicName = "bgm\\m.ogg";
  e.audio.musicSaved = true;
  e.audio.loopPointSet = true;
  e.audio.loopPointText = "44100";
  e.audio.midiName = "a.mid";
  e.audio.midiLooping = true;
  e.audio.cdTrack = 3;
  std::string dump = DumpWithoutScreen(e);
  std::vector<uint8_t> record = SaveRecordOf(e);

  GameReset(e);
  for (ArrayRecord& a : e.vars.arrays) std::fill(a.elements.begin(), a.elements.end(), 0);
  e.audio.musicName.clear();
  e.audio.musicSaved = e.audio.loopPointSet = e.audio.midiLooping = false;
  e.audio.loopPointText.clear();
  e.audio.midiName.clear();
  e.audio.cdTrack = -1;
  ASSERT_NE(SaveRecordOf(e), record) << "the reset should change the saved state";

  ReadRecord(e, record);
  EXPECT_EQ(SaveRecordOf(e), record);
  EXPECT_EQ(DumpWithoutScreen(e), dump);
  const LayerState& layers = e.graphics.layers;
  EXPECT_EQ(layers.backgroundName, "white");
  EXPECT_EQ(layers.sprites[3].tag, ":c;red.png");
  EXPECT_EQ(layers.sprites[3].x, 20);
  EXPECT_EQ(layers.sprites[3].y, 30);
  EXPECT_EQ(layers.sprites[3].visible, 1);
  EXPECT_EQ(layers.sprites[4].visible, 0);
  EXPECT_EQ(layers.standingPictures[kStandingLeft].tag, ":c;red.png");
  EXPECT_EQ(e.interp.callStack.count, 1);
  EXPECT_EQ(e.vars.arrays[0].elements[2], 7);
  EXPECT_EQ(s.game.Num(250), 9) << "global variables are not part of the record";
  EXPECT_EQ(e.audio.musicName, "bgm\\m.ogg");
  EXPECT_EQ(e.audio.loopPointText, "44100");
  EXPECT_EQ(e.audio.cdTrack, 3);
  EXPECT_TRUE(e.audio.midiLooping);
}

TEST(SaveState, MusicOfTheVoiceDoesNotComeBack) {
  TestGame g;
  g.Script("", "end\n");
  ASSERT_EQ(g.Run(), 0);
  Engine& e = g.engine();
  e.audio.musicName = "voice.ogg";
  e.audio.musicSaved = true;
  e.audio.voiceMusicMark = true;
  std::vector<uint8_t> record = SaveRecordOf(e);
  e.audio.voiceMusicMark = false;
  e.audio.musicName = "now.ogg";
  ReadRecord(e, record);
  EXPECT_EQ(e.audio.musicName, "") << "saved without its name";
}

TEST(SaveState, SavePointKeepsTheStateAtItsStatementNotTheLatest) {
  // Every statement on an empty page is a save point until the text routine of pretextgosub
  // ends the run of them: the last one is the text statement, with the state from before it.
  TestGame g;
  g.Script("pretextgosub *pre\n", "mov %1,5\nあ\nmov %1,6\nend\n*pre\nmov %2,1\nreturn\n");
  ASSERT_EQ(g.Run(), 0) << g.errorMessage();
  Engine& e = g.engine();
  ASSERT_EQ(g.Num(1), 6);
  const std::string& script = e.interp.script.buffer;
  EXPECT_EQ(e.savePoint.position, static_cast<int32_t>(script.find(Sjis("あ"))));
  std::vector<uint8_t> record = SavePointRecord(e);
  e.interp.callStack.count = 3;
  ReadRecord(e, record);
  EXPECT_EQ(g.Num(1), 5);
  EXPECT_EQ(g.Num(2), 0);
  EXPECT_EQ(e.interp.callStack.count, 0) << "taken before the text routine was called";
}

TEST(SaveState, CutOrDamagedRecordsReadAsFarAsTheyGo) {
  SpriteGame s;
  s.Picture("red.png", 8, 8, Rgba{255, 0, 0, 255});
  s.Run("", "mov %1,5:mov $1,\"abc\"\nlsp 3,\":c;red.png\",20,30\ngosub *sub\n*sub\nend\n");
  Engine& e = s.engine();
  std::vector<uint8_t> record = SaveRecordOf(e);
  for (size_t cut : {size_t{0}, size_t{3}, record.size() / 2, record.size() - 1}) {
    std::vector<uint8_t> part(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(cut));
    auto r = Serializer::Reader(part);
    SyncSaveRecord(r, e);
    EXPECT_TRUE(r.truncated()) << "cut at " << cut;
    EXPECT_EQ(r.remaining(), 0u);
  }
  // A call-stack depth beyond the stack's size marks the record damaged and leaves the stack
  // empty.
  // The depth is found through a marker return position.
  e.interp.callStack.count = 1;
  e.interp.callStack.entries[0] = 0x7A7A7A7A;
  std::vector<uint8_t> marked = SaveRecordOf(e);
  const uint8_t marker[] = {0x7A, 0x7A, 0x7A, 0x7A};
  auto it = std::search(marked.begin(), marked.end(), std::begin(marker), std::end(marker));
  ASSERT_NE(it, marked.end());
  size_t depthAt = static_cast<size_t>(it - marked.begin()) - 4;
  marked[depthAt] = 0xFF;
  marked[depthAt + 1] = 0xFF;  // 65535 returns
  auto r = Serializer::Reader(marked);
  SyncSaveRecord(r, e);
  EXPECT_TRUE(r.damaged());
  EXPECT_EQ(e.interp.callStack.count, 0);
}

}  // namespace
}  // namespace mavelt::test
