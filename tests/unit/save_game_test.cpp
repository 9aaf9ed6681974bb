// Save games: what a slot keeps (the save point, not the latest state), the files of a slot,
// loading them back, and slot files that are refused without touching the running game.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/audio.h"
#include "audio/players.h"
#include "audio_test_sounds.h"
#include "core/engine.h"
#include "core/save_state.h"
#include "graphics/bmp.h"
#include "graphics/sprites.h"
#include "image_test_pictures.h"
#include "save/save_game.h"
#include "save/save_load.h"
#include "save/save_position.h"
#include "save/screenshot.h"
#include "test_game.h"

namespace mavelt::test {
namespace {

// Returns a copy of the file's bytes. A missing file and an empty one both give an empty string,
// so tests that care about existence ask HasOwnFile. The games passed in are built with kInMemory.
std::string OwnFile(TestGame& g, const std::string& path) {
  const std::string* bytes = g.memory()->OwnFile(path);
  return bytes ? *bytes : std::string();
}

bool HasOwnFile(TestGame& g, const std::string& path) {
  return g.memory()->OwnFile(path) != nullptr;
}

// The length is passed along, so zero bytes inside a record are written like the others.
void PutOwnFile(TestGame& g, const std::string& path, const std::string& bytes) {
  g.memory()->WriteOwnFile(path, bytes.data(), bytes.size());
}

TEST(SaveGame, SlotKeepsTheSavePointNotTheStateAfterIt) {
  // The save point is the text statement; %1 = 7 comes after it and is not saved. The second
  // pass through the text (after the load) copies %1 into %6.
  TestGame g(TestGame::kInMemory);
  // %250 steers the two passes: it is a global variable, which the record leaves out, so it stays
  // 1 through the load. In the first pass it is 0 and %6 is skipped; after the load %1 is 5 again,
  // %6 takes it, and the last if no longer loads, which ends the loop.
  g.Script("",
           "mov %1,5\n"
           "あい\n"
           "if %250==1 mov %6,%1\n"
           "mov %1,7\n"
           "savegame 1\n"
           "getret %3\n"
           "mov %1,9\n"
           "if %250==0 mov %250,1:loadgame 1\n"
           "end\n");
  ASSERT_EQ(g.Run(), 0) << g.errorMessage();
  EXPECT_EQ(g.Num(6), 5);
  EXPECT_EQ(g.Num(3), 0) << "getret after a written slot";
  // The text appears twice because the load resumes at the text statement itself, not behind it.
  EXPECT_EQ(g.Written(), (std::vector<std::string>{"あい", "あい"}));
  EXPECT_TRUE(HasOwnFile(g, SaveSlotPath(g.engine(), 1)));
}

TEST(SaveGame, SlotTimeIsTheWallClocksTimeOfTheSave) {
  // The headless calendar starts at 2000-01-01 00:00:00 and moves with the virtual clock.
  TestGame g(TestGame::kInMemory);
  // 61000 ms take the clock to 00:01:01, so the minute must read 1.
  g.Script("", "wait 61000\nあ\nsavegame 3\nend\n");
  ASSERT_EQ(g.Run(), 0) << g.errorMessage();
  SaveSlotStatus status = SlotStatus(g.engine(), 3);
  ASSERT_TRUE(status.exists);
  EXPECT_EQ(status.written.year, 2000);
  EXPECT_EQ(status.written.minute, 1);
  EXPECT_FALSE(SlotStatus(g.engine(), 4).exists);
}

TEST(SaveGame, ErrorsaveSavesIntoSlot999BeforeTheErrorBox) {
  TestGame g(TestGame::kInMemory);
  // The return without a gosub raises the stack error. %1 is 6 by then, but the save point at the
  // text still holds 5.
  g.Script("errorsave\n", "mov %1,5\nあ\nmov %1,6\nreturn\n");
  ASSERT_EQ(g.Run(), 1);
  EXPECT_EQ(g.errorTitle(), "スタックエラー");
  Engine& e = g.engine();
  ASSERT_TRUE(HasOwnFile(g, SaveSlotPath(e, kErrorSaveSlot)));
  // Cleared first, so that the 5 checked below can only come from the slot.
  e.vars.numeric[1] = 0;
  ASSERT_TRUE(LoadGame(e, kErrorSaveSlot));
  EXPECT_EQ(e.vars.numeric[1], 5) << "the save point's state";
  // Without errorsave nothing is written.
  TestGame h(TestGame::kInMemory);
  h.Script("", "あ\nreturn\n");
  ASSERT_EQ(h.Run(), 1);
  EXPECT_FALSE(HasOwnFile(h, SaveSlotPath(h.engine(), kErrorSaveSlot)));
}

TEST(SaveGame, ScreenshotIsTheScreenShrunkIntoTheScriptsSize) {
  TestGame g(TestGame::kInMemory);
  // savescreenshot2 writes the picture and keeps it, savescreenshot writes it and frees it. So
  // a.bmp and b.bmp are equal, c.bmp finds nothing left to write, and d.bmp fails in the same way
  // after deletescreenshot.
  g.Script("",
           "bg white,1\n"
           "getscreenshot 64,48\n"
           "savescreenshot2 \"a.bmp\"\n"
           "savescreenshot \"b.bmp\"\n"
           "savescreenshot \"c.bmp\"\n"
           "getscreenshot 8,8:deletescreenshot:savescreenshot \"d.bmp\"\n"
           "end\n");
  ASSERT_EQ(g.Run(), 0) << g.errorMessage();
  const std::string& dir = g.memory()->GameDir();
  const std::string a = OwnFile(g, dir + "/a.bmp");
  Surface shot;
  ASSERT_TRUE(DecodeBmp(reinterpret_cast<const uint8_t*>(a.data()), a.size(), shot));
  EXPECT_EQ(shot.width, 64);
  EXPECT_EQ(shot.height, 48);
  EXPECT_EQ(shot.At(10, 10)[0], 255);
  EXPECT_EQ(OwnFile(g, dir + "/b.bmp"), a) << "savescreenshot2 kept it";
  EXPECT_FALSE(HasOwnFile(g, dir + "/c.bmp")) << "savescreenshot freed it";
  EXPECT_FALSE(HasOwnFile(g, dir + "/d.bmp"));
  // A size no picture can have is an error box.
  g.Script("", "getscreenshot 0,10\nend\n");
  EXPECT_EQ(g.Run(), 1);
  EXPECT_EQ(g.errorTitle(), "エラー");
}

// The left half of the source is 0 and the right half 200. Shrunk to two pixels, each covers four
// source pixels of one value and keeps it; shrunk to one, it covers all eight and gives (4 * 0 + 4
// * 200) / 8 = 100. Picking a single source pixel would give 0 or 200.
TEST(SaveGame, StretchHalftoneAveragesTheCoveredPixels) {
  Surface source;
  source.Create(4, 2, 24);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 4; ++x) {
      uint8_t* p = source.At(x, y);
      p[0] = p[1] = p[2] = static_cast<uint8_t>(x < 2 ? 0 : 200);
    }
  }
  Surface half;
  half.Create(2, 1, 24);
  StretchHalftone(half, source);
  EXPECT_EQ(half.At(0, 0)[0], 0);
  EXPECT_EQ(half.At(1, 0)[0], 200);
  Surface one;
  one.Create(1, 1, 24);
  StretchHalftone(one, source);
  EXPECT_EQ(one.At(0, 0)[0], 100);
}

TEST(SaveGame, AFailedWriteGivesOneAndKeepsTheOldSlot) {
  TestGame g(TestGame::kInMemory);
  g.Script("", "あ\nsavegame 1\ngetret %3\nend\n");
  ASSERT_EQ(g.Run(), 0) << g.errorMessage();
  Engine& e = g.engine();
  // A copy, taken while writes still work, to compare with after the failed save.
  const std::string old = OwnFile(g, SaveSlotPath(e, 1));
  ASSERT_FALSE(old.empty());
  g.memory()->SetWritesFail(true);
  // The new script has another variable value and another text, so a slot that had been
  // overwritten would differ from the old bytes. The run still ends normally: a failed save is
  // told through getret and a warning, not an error box.
  g.Script("", "mov %1,1\nい\nsavegame 1\ngetret %3\nend\n");
  ASSERT_EQ(g.Run(), 0) << g.errorMessage();
  EXPECT_EQ(g.Num(3), 1);
  EXPECT_EQ(OwnFile(g, SaveSlotPath(g.engine(), 1)), old);
  EXPECT_FALSE(g.outcome().warnings.empty());
}

TEST(SaveGame, SavegameTwoAppendsItsTextAndStillLoads) {
  TestGame g(TestGame::kInMemory);
  g.Script("",
           "mov %1,5\nあ\nif %250==1 mov %6,%1\nmov %1,7\n"
           "savegame2 2,\"しおり\"\n"
           "if %250==0 mov %250,1:loadgame 2\nend\n");
  ASSERT_EQ(g.Run(), 0) << g.errorMessage();
  const std::string file = OwnFile(g, SaveSlotPath(g.engine(), 2));
  // Nine bytes: two quotes, three characters of two bytes each in Shift-JIS, and the asterisk.
  EXPECT_EQ(file.substr(file.size() - 9), Sjis("\"しおり\"*"));
  EXPECT_EQ(g.Num(6), 5);
}

TEST(SaveGame, SecondSaveFromTheSameSavePointAppendsOnce) {
  TestGame g(TestGame::kInMemory);
  // No text stands between the two saves, so both write the record of the same save point and "mov
  // %1,3" leaves no trace. If the second save added its position to a record that already had one,
  // slot 2 would be longer than slot 1.
  g.Script("", "あ\nsavegame 1\nmov %1,3\nsavegame 2\nend\n");
  ASSERT_EQ(g.Run(), 0) << g.errorMessage();
  EXPECT_EQ(OwnFile(g, SaveSlotPath(g.engine(), 1)), OwnFile(g, SaveSlotPath(g.engine(), 2)));
}

// A game stopped inside a subroutine with a picture on screen; its slot 1 written by the engine.
class StoppedGame {
 public:
  // An ASSERT macro returns from its function and cannot be used in a constructor, so failures are
  // added by hand and the setup goes on.
  StoppedGame() {
    g.Write("red.png", MakeSolidPng(8, 8, Rgba{255, 0, 0, 255}));
    // gosub enters *sub and the script ends there, so the running game is one call deep. The save
    // point is the text before the gosub, so slot 1 holds an empty call stack.
    g.Script("",
             "mov %1,5:mov $2,\"abc\"\nlsp 3,\":c;red.png\",20,30\nあ\ngosub *sub\n*sub\nend\n");
    if (g.Run() != 0) ADD_FAILURE() << g.errorMessage();
    if (!SaveGame(e(), 1)) ADD_FAILURE() << "slot 1 not written";
    slot1 = OwnFile(g, SaveSlotPath(e(), 1));
  }
  // Asks the game for its engine at each call instead of keeping a reference.
  Engine& e() { return g.engine(); }

  TestGame g{TestGame::kInMemory};
  std::string slot1;
};

TEST(SaveLoad, RefusedSlotFilesLeaveTheRunningGameAsItWas) {
  StoppedGame s;
  Engine& e = s.e();
  const std::string& good = s.slot1;
  // A fixed seed gives the same bytes in every run. The upper bits of the generator are used,
  // since its lowest ones repeat after short periods.
  std::string random(4000, '\0');
  uint32_t x = 12345;
  for (char& c : random) c = static_cast<char>((x = x * 1103515245 + 12345) >> 16);
  std::string foreign = good;
  foreign[0] = 7;  // a version this engine never wrote
  std::string pastEnd = good;
  pastEnd[pastEnd.size() - 8] = '\x7f';  // the statement's line: far past the script's end
  // A return position past the script's end, as the engine would write any call stack.
  e.interp.callStack.entries[0] = 0x7A7A7A7A;
  // SaveGame writes the save point, not the live state, so the changed call stack gets into slot 4
  // only after a new save point is taken.
  TakeSavePoint(e);
  ASSERT_TRUE(SaveGame(e, 4));
  const std::string badReturn = OwnFile(s.g, SaveSlotPath(e, 4));
  e.interp.callStack.entries[0] = e.interp.script.length;
  // Takes the bad return position out of the save point again, so that the running game compared
  // in the loop is a valid one.
  TakeSavePoint(e);
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"cut in half", good.substr(0, good.size() / 2)},
      {"cut before the position", good.substr(0, good.size() - 4)},
      {"random bytes", random},
      {"another version", foreign},
      {"a picture file", MakeSolidPng(4, 4, Rgba{1, 2, 3, 255})},
      {"statement past the script's end", pastEnd},
      {"return position past the script's end", badReturn},
      {"bytes behind the record", good + "xyz"},
  };
  for (const auto& c : cases) {
    // The bad files go to slot 2, which leaves slot 1 whole for the load at the end.
    PutOwnFile(s.g, SaveSlotPath(e, 2), c.bytes);
    // The record, the script position and the number of boxes are taken anew for each case, so a
    // change made by one refusal is not hidden by the next.
    const std::vector<uint8_t> before = SaveRecordOf(e);
    const int32_t position = e.interp.position;
    const size_t boxes = s.g.host().shownBoxes().size();
    EXPECT_FALSE(LoadGame(e, 2)) << c.name;
    EXPECT_EQ(SaveRecordOf(e), before) << c.name;
    EXPECT_EQ(e.interp.position, position) << c.name;
    EXPECT_EQ(e.window.gameLoaded, 0) << c.name;
    ASSERT_EQ(s.g.host().shownBoxes().size(), boxes + 1) << c.name;
    EXPECT_EQ(Utf8(s.g.host().shownBoxes().back().title), "エラー") << c.name;
    EXPECT_NE(Utf8(s.g.host().shownBoxes().back().text).find("セーブデータが壊れています。"),
              std::string::npos)
        << c.name;
  }
  // The engine's own file loads, and a missing slot does nothing.
  EXPECT_FALSE(LoadGame(e, 9));
  // The running game still has 5 here, so it is cleared to show that the load brings the value
  // back.
  e.vars.numeric[1] = 0;
  EXPECT_TRUE(LoadGame(e, 1));
  EXPECT_EQ(e.vars.numeric[1], 5);
  EXPECT_EQ(e.vars.strings[2], "abc");
  // The running game is one call deep, so the load has to empty the stack as well as fill in
  // values.
  EXPECT_EQ(e.interp.callStack.count, 0) << "saved before the call";
  EXPECT_EQ(e.graphics.layers.sprites[3].tag, ":c;red.png");
  EXPECT_EQ(e.graphics.layers.sprites[3].surface.width, 8);
}

TEST(SaveLoad, ScreenCopyBackgroundComesBackFromItsPictureFile) {
  TestGame g(TestGame::kInMemory);
  g.Script("", "bg white,1\nbgcpy\nあ\nsavegame 1\nend\n");
  ASSERT_EQ(g.Run(), 0) << g.errorMessage();
  Engine& e = g.engine();
  // A copy of the screen has no file name to load it from again, so the slot keeps its pixels in a
  // picture file beside the record.
  const std::string picture = OwnFile(g, SaveSlotPicturePath(e, 1));
  Surface saved;
  ASSERT_TRUE(DecodeBmp(reinterpret_cast<const uint8_t*>(picture.data()), picture.size(), saved));
  EXPECT_EQ(saved.width, e.window.screenWidth);
  EXPECT_EQ(saved.At(5, 5)[0], 255);
  // Drawn black afterwards: the load brings the copy back.
  e.graphics.backgroundSurface.FillColor(0, 0, saved.width, saved.height, 0);
  // Surface and name are both changed, so each check below depends on the load.
  e.graphics.layers.backgroundName = "black";
  ASSERT_TRUE(LoadGame(e, 1));
  EXPECT_EQ(e.graphics.layers.backgroundName, "*bgcpy");
  EXPECT_EQ(e.graphics.backgroundSurface.At(5, 5)[1], 255);
  // The screen is checked too: the load has to draw the restored background, not just keep it.
  EXPECT_EQ(e.graphics.screenSurface.At(5, 5)[2], 255);
  // Saved again over a plain background, the slot's picture goes.
  g.Script("", "bg black,1\nあ\nsavegame 1\nend\n");
  ASSERT_EQ(g.Run(), 0) << g.errorMessage();
  // A picture left from the earlier save would no longer belong to the record in this slot.
  EXPECT_FALSE(HasOwnFile(g, SaveSlotPicturePath(g.engine(), 1)));
  EXPECT_TRUE(HasOwnFile(g, SaveSlotPath(g.engine(), 1)));
}

TEST(SaveLoad, ALoopingWaveComesBackAndAOneShotDoesNot) {
  TestGame g(TestGame::kInMemory);
  g.Write("a.wav", WavBytes(Sine(440, 3000, 8000)));
  // The two runs share the game's files, so slot 1 from this run is still there after the second
  // run writes slot 2.
  g.Script("", "waveloop \"a.wav\"\nあ\nsavegame 1\nend\n");
  ASSERT_EQ(g.Run(), 0) << g.errorMessage();
  g.Script("", "wave \"a.wav\"\nあ\nsavegame 2\nend\n");
  ASSERT_EQ(g.Run(), 0) << g.errorMessage();
  Engine& e = g.engine();
  AudioOut& out = *e.platform.audio;
  // Sound effects playing when the slot is loaded: only the looping one stops.
  PlayChannelFile(e, 1, "a.wav", false);
  // Channel 1 plays once and channel 2 loops; they are started outside the script, so neither
  // belongs to slot 1.
  PlayChannelFile(e, 2, "a.wav", true);
  ASSERT_TRUE(LoadGame(e, 1));
  EXPECT_TRUE(out.Sounding(kWaveVoice));
  EXPECT_TRUE(e.audio.waveLooping);
  EXPECT_TRUE(out.Sounding(1)) << "a one-shot effect keeps playing";
  EXPECT_FALSE(out.Sounding(2)) << "a looping effect is released";
  ASSERT_TRUE(LoadGame(e, 2));
  // The looping wave started by loading slot 1 is still playing before this load, so silence also
  // shows that the load stopped it.
  EXPECT_FALSE(out.Sounding(kWaveVoice)) << "the one-shot wave of slot 2 is not restarted";
}

TEST(SaveLoad, TheBacklogSpriteComesBackWithoutAPicture) {
  TestGame g(TestGame::kInMemory);
  g.Write("red.png", MakeSolidPng(8, 8, Rgba{255, 0, 0, 255}));
  g.Script("", "lsp 5,\":c;red.png\",1,2\nlsp 6,\":c;red.png\",3,4\nあ\nend\n");
  ASSERT_EQ(g.Run(), 0) << g.errorMessage();
  Engine& e = g.engine();
  // The tag is set by hand after the text, so a new save point is needed to get it into the
  // record. Sprite 6 keeps its picture tag and shows that reloading works in the same load.
  e.graphics.layers.sprites[5].tag = "bklg";
  TakeSavePoint(e);
  ASSERT_TRUE(SaveGame(e, 1));
  ASSERT_TRUE(LoadGame(e, 1));
  const Sprite& backlog = e.graphics.layers.sprites[5];
  EXPECT_EQ(backlog.tag, "");
  EXPECT_TRUE(backlog.surface.pixels.empty());
  EXPECT_EQ(e.graphics.layers.sprites[6].surface.width, 8) << "other sprites are reloaded";
}

TEST(SaveLoad, PicturesComeBackWithTheirSavedCellsAndAlpha) {
  TestGame g(TestGame::kInMemory);
  // Sixteen pixels wide, so the two cells named in the tag are 8 pixels each, the left one red and
  // the right one black.
  g.Write("cells.png", MakePng(
                           16, 8,
                           [](int x, int) {
                             return Rgba{uint8_t(x < 8 ? 255 : 0), 0, 0, 255};
                           },
                           false));
  g.Script("",
           "lsp 5,\":c/2,0,3;cells.png\",1,2,100\ncell 5,1\n"
           "lsp2 4,\":c;cells.png\",50,50,100,100,0,128\n"
           "あ\nend\n");
  ASSERT_EQ(g.Run(), 0) << g.errorMessage();
  Engine& e = g.engine();
  ASSERT_TRUE(SaveGame(e, 1));
  LayerState& layers = e.graphics.layers;
  // Emptied so that the cell and alpha values below must be set by the load.
  layers.sprites[5].surface.Reset();
  layers.sprites2[4].surface.Reset();
  ASSERT_TRUE(LoadGame(e, 1));
  EXPECT_EQ(layers.sprites[5].surface.cell, 1);
  EXPECT_EQ(layers.sprites[5].surface.alpha, 100);
  // A transformed sprite keeps its alpha through a load (its cell starts again at 0).
  EXPECT_EQ(layers.sprites2[4].surface.alpha, 128);
  EXPECT_EQ(layers.sprites2[4].surface.cell, 0);
}

TEST(SaveLoad, LoadgosubRunsAfterEveryLoadAndReturnsToTheSavedStatement) {
  TestGame g(TestGame::kInMemory);
  // The load goes to *after first, with %1 already back at 5, and its return leads to the saved
  // text. %250 is 1 by then, so there is no second load and %8 stays at 1; a start without a load
  // does not count.
  g.Script("loadgosub *after\n",
           "mov %1,5\n"
           "あ\n"
           "mov %1,7\n"
           "savegame 1\n"
           "if %250==0 mov %250,1:loadgame 1\n"
           "end\n"
           "*after\n"
           "mov %7,%1:add %8,1\n"
           "return\n");
  ASSERT_EQ(g.Run(), 0) << g.errorMessage();
  // 5 and not 7: the subroutine runs after the variables have been restored.
  EXPECT_EQ(g.Num(7), 5);
  EXPECT_EQ(g.Num(8), 1);
  EXPECT_EQ(g.Written(), (std::vector<std::string>{"あ", "あ"}));
}

// A byte offset in a script and the line and statement it should be saved as, both counted from 0.
struct PositionCase {
  const char* name;
  std::string script;
  size_t position;
  SavedStatement saved;
};

TEST(SavePosition, LineAndStatementNameTheSavePointsStatement) {
  std::string tenLines;
  for (int i = 0; i < 9; ++i) tenLines += "mov %0,1\n";
  const std::string line10 = tenLines + "a:b\nc\n";
  const PositionCase cases[] = {
      {"script start", "abc\n", 0, {0, 0}},
      {"second statement of line 10", line10, line10.find('b'), {9, 1}},
      {"first statement of line 10", line10, line10.find("a:"), {9, 0}},
      {"on the colon itself", "x:y\n", 1, {0, 1}},
      {"start of the last line", "a\nb", 2, {1, 0}},
      {"third statement", "a:b:c\n", 4, {0, 2}},
  };
  for (const PositionCase& c : cases) {
    SavedStatement saved = StatementOfPosition(c.script, static_cast<int32_t>(c.position));
    EXPECT_EQ(saved.line, c.saved.line) << c.name;
    EXPECT_EQ(saved.statement, c.saved.statement) << c.name;
    auto back = PositionOfStatement(c.script, saved);
    ASSERT_TRUE(back) << c.name;
    // Resuming behind the colon of a save point that stood on it runs the same statement.
    const size_t expected = c.script[c.position] == ':' ? c.position + 1 : c.position;
    // In "x:y" the position 1 is the colon. It is saved as statement 1, which leads back to 2, the
    // start of y.
    EXPECT_EQ(static_cast<size_t>(*back), expected) << c.name;
  }
}

TEST(SavePosition, StatementsBeyondTheScriptDoNotResolve) {
  const struct {
    const char* name;
    SavedStatement saved;
  } cases[] = {
      {"line past the end", {3, 0}},       {"the end behind the last line feed", {2, 0}},
      {"colon past the line end", {0, 2}}, {"negative line", {-1, 0}},
      {"negative statement", {0, -1}},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(PositionOfStatement("a:b\nc\n", c.saved)) << c.name;
  }
  // Behind the last file the script holds blank lines only: nothing there can be resumed.
  EXPECT_FALSE(PositionOfStatement("a\n\n \n:~\n", {1, 0}));
  EXPECT_EQ(PositionOfStatement("a\n\n b\n", {1, 0}), 2);
  // An edited script keeps working while the saved line has enough colons.
  EXPECT_EQ(PositionOfStatement("x\nnew:text:b\n", {1, 2}), 11);
}

}  // namespace
}  // namespace mavelt::test
