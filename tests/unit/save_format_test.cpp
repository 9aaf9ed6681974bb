// The slot file's byte layout, checked with a writer and a walker of the test's own, built
// from the record's table of fields (not from the engine's serializer): a record written here
// loads and restores what it holds, and the engine's file for a known state has each field
// where the table puts it.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "audio_test_sounds.h"
#include "core/engine.h"
#include "image_test_pictures.h"
#include "save_record_layout.h"
#include "test_game.h"

namespace mavelt::test {
namespace {

// Searches in the encoding the engine holds its script in, so the UTF-8 text is turned into
// Shift-JIS first, and returns the byte offset of the first match. A missing text is reported but
// does not stop the test: npos goes back to the caller, so the text looked for must be present and
// its first match the wanted one.
size_t Find(const std::string& script, const std::string& utf8) {
  size_t at = script.find(Sjis(utf8));
  EXPECT_NE(at, std::string::npos) << utf8;
  return at;
}

// The game the records are loaded into: it loads slot 1 first; without a slot it runs on.
// The record resumes at the `return` of *sub, which returns to *back.
constexpr char kLoadingScript[] =
    "mov %200,7\n"
    "loadgame 1\n"
    "mov %100,99\n"
    "end\n"
    "*back\n"
    "mov %101,%1\n"
    "end\n"
    "*sub\n"
    "mov %102,1:return\n";

// Starts each test from a game that has already run once without a slot. Record() builds its
// positions from the script of that run, so a test writes the record as save1.dat and runs the
// same script again.
class SaveFormat : public ::testing::Test {
 protected:
  // The pictures and sounds named in Record() must be in the game folder before a record is
  // loaded, since the record holds their names and the load opens the files again.
  void SetUp() override {
    game_.Script("dim ?0[3]\n", kLoadingScript);
    game_.Write("red.png", MakeSolidPng(8, 6, Rgba{255, 0, 0, 255}));
    game_.Write("a.wav", WavBytes(Sine(440, 400, 8000)));
    game_.Write("b.wav", WavBytes(Sine(660, 400, 8000)));
    // A run without a slot finds the script's positions.
    ASSERT_EQ(game_.Run(), 0) << game_.errorMessage();
    // 99 shows that loadgame fell through when there was no slot. The later check for 0 in %100
    // means something because of this.
    ASSERT_EQ(game_.Num(100), 99);
    script_ = game_.engine().interp.script.buffer;
  }

  // A record of a plain game state with the named values, resuming at *sub's `return`.
  RecordWriter Record() {
    RecordWriter w;
    // The three colour parts differ, so that a reader taking them in the wrong order is caught.
    w.ints = {{"textRed", 0x12}, {"textBlue", 0x34}, {"textGreen", 0x56},
              {"textLeft", 8},   {"textTop", 16},    {"textColumns", 20},
              {"textLines", 10}, {"fontWidth", 16},  {"fontHeight", 16},
              {"pitchX", 18},    {"pitchY", 20},     {"windowColor", 0x808080},
              {"charDelay", 20}, {"windowX2", 639},  {"windowY2", 479},
              {"textMode", 1},   {"eraseWindow", 1}};
    w.strings["background"] = "white";
    // The script copies this value into %101 at *back, so it shows both that the variable was
    // restored and that the call returned to the right place.
    w.ints["numeric1"] = 42;
    w.strings["string1"] = Sjis("セーブ");
    w.ints["numeric199"] = -5;
    w.strings["sprite7.tag"] = ":c;red.png";
    w.ints["sprite7.x"] = 10;
    w.ints["sprite7.y"] = 20;
    w.ints["sprite7.visible"] = 1;
    w.ints["sprite7.alpha"] = 255;
    w.strings["standing1.tag"] = ":c;red.png";
    w.ints["standing1.x"] = 30;
    w.ints["standing1.y"] = 40;
    w.ints["standing1.alpha"] = 255;
    // The first entry is spelled as a pair to give the list its element type; the braced entries
    // after it are converted to that type.
    for (auto [f, v] : {std::pair{"value", 3},
                        {"x", 5},
                        {"y", 6},
                        {"width", 50},
                        {"height", 4},
                        {"maximum", 10},
                        {"colour", 0x00FF00}}) {
      w.ints[Field("bar", 2, f)] = v;
    }
    // The script's dim ?0[3] makes the indices 0 to 3, which is why the record is written with an
    // array size of 4.
    w.ints["array0[2]"] = 77;
    w.strings["sprite2_5.tag"] = ":c;red.png";
    w.ints["sprite2_5.centreX"] = 100;
    w.ints["sprite2_5.scaleX"] = 200;
    w.ints["sprite2_5.scaleY"] = 100;
    w.ints["sprite2_5.visible"] = 1;
    w.strings["loopbgmIntro"] = "a.wav";
    w.strings["loopbgmLoop"] = "b.wav";
    w.ints["callDepth"] = 1;
    // Return positions are byte offsets into the whole loaded script, so this one is looked up in
    // the engine's buffer and not in kLoadingScript.
    w.ints["return0"] = static_cast<int32_t>(Find(script_, "mov %101"));
    // The place to resume is kept as a line and a count of colons. In "mov %102,1:return" one
    // colon stands before the return, so colon is 1 and the mov ahead of it is skipped.
    auto [line, colon] = LineAndColon(script_, Find(script_, "return\n"));
    w.ints["line"] = line;
    w.ints["colon"] = colon;
    return w;
  }

  TestGame game_;
  // The engine's script text copied after the first run; the positions in Record() are offsets
  // into it.
  std::string script_;
};

TEST_F(SaveFormat, RecordOfTheTestsOwnWriterLoadsAndRestoresItsValues) {
  struct Case {
    const char* name;
    int32_t version;
    bool appendText;
  };
  for (const Case& c : {Case{"version 1", 1, false}, Case{"version 0 without bars", 0, false},
                        Case{"with the savegame2 text", 1, true}}) {
    SCOPED_TRACE(c.name);
    std::string bytes = Record().Write({.arraySizes = {4}, .version = c.version});
    // The text goes behind the colon count, the record's last field, so a loader has to accept a
    // record with these bytes after it.
    if (c.appendText) bytes += "\"" + Sjis("しおり") + "\"*";
    game_.Write("save1.dat", bytes);
    ASSERT_EQ(game_.Run(), 0) << game_.errorMessage();
    Engine& e = game_.engine();
    // Each pass starts the script from the top, and the load jumps away before "mov %100,99" is
    // reached.
    EXPECT_EQ(game_.Num(100), 0) << "the script after loadgame ran";
    // The path is the return in *sub, then the saved offset behind *back, then "mov %101,%1" with
    // the restored 42.
    EXPECT_EQ(game_.Num(101), 42) << "the return position of the saved call stack";
    EXPECT_EQ(game_.Num(102), 0) << "resumed at the second statement of the saved line";
    EXPECT_EQ(game_.Num(199), -5);
    EXPECT_EQ(game_.Str(1), "セーブ");
    EXPECT_EQ(game_.Num(200), 7) << "global variables are not in the record";
    EXPECT_EQ(e.vars.arrays.at(0).elements.at(2), 77);
    const TextWindow& tw = e.textWindow;
    EXPECT_EQ(tw.textRed, 0x12);
    EXPECT_EQ(tw.textBlue, 0x34);
    EXPECT_EQ(tw.textGreen, 0x56);
    EXPECT_EQ(tw.textColumns, 20);
    EXPECT_EQ(tw.pitchY, 20);
    const LayerState& layers = e.graphics.layers;
    EXPECT_EQ(layers.backgroundName, "white");
    const Sprite& sprite = layers.sprites[7];
    EXPECT_EQ(sprite.tag, ":c;red.png");
    EXPECT_EQ(sprite.x, 10);
    EXPECT_EQ(sprite.y, 20);
    EXPECT_EQ(sprite.visible, 1);
    // This width is not in the record: it comes from red.png, which is 8 by 6.
    EXPECT_EQ(sprite.surface.width, 8) << "the sprite's picture is loaded again";
    EXPECT_EQ(layers.standingPictures[1].tag, ":c;red.png");
    EXPECT_EQ(layers.standingPictures[1].x, 30);
    EXPECT_EQ(layers.standingPictures[1].surface.height, 6);
    EXPECT_EQ(layers.sprites2[5].tag, ":c;red.png");
    EXPECT_EQ(layers.sprites2[5].centreX, 100);
    EXPECT_EQ(layers.sprites2[5].scaleX, 200);
    if (c.version >= 1) {
      const BarEntry& bar = e.graphics.barTable[2];
      EXPECT_EQ(bar.value, 3);
      EXPECT_EQ(bar.x, 5);
      EXPECT_EQ(bar.width, 50);
      EXPECT_EQ(bar.maximum, 10);
      EXPECT_EQ(bar.colour, 0x00FF00u);
    }
    // (The shutdown stops the sound: what played is what was heard when the run ended.)
    EXPECT_EQ(e.outcome.heardAtEnd.intro, "a.wav") << "the loopbgm plays again after the load";
    EXPECT_EQ(e.outcome.heardAtEnd.loop, "b.wav");
    EXPECT_TRUE(game_.host().shownBoxes().empty());
  }
}

// Goes the other way from the test above: the engine writes the file and the walker reads it, so
// an error shared by writing and loading in the engine would still show here.
TEST_F(SaveFormat, EngineFileOfAKnownStateHasTheFieldsAtTheirOffsets) {
  game_.Script("dim ?0[3]\n",
               "textcolor #123456\n"
               "lsp 7,\":c;red.png\",10,20\n"
               "mov %1,42:mov $1,\"セーブ\":mov ?0[2],77\n"
               "gosub *sub\n"
               "end\n"
               "*sub\n"
               "mov %3,3:savegame 1:savegame2 2,\"しおり\"\n"
               "return\n");
  ASSERT_EQ(game_.Run(), 0) << game_.errorMessage();
  // This test has its own script, so positions are looked up in this run's buffer and not in
  // script_.
  const std::string& script = game_.engine().interp.script.buffer;
  const std::string file = ReadFileBytes(game_.dir() + "/save1.dat");
  ASSERT_FALSE(file.empty());
  RecordWalker walk(file);
  WalkRecord(walk, {.arraySizes = {4}});
  ASSERT_FALSE(walk.cut);
  EXPECT_EQ(walk.end(), file.size()) << "nothing after the appended position";

  EXPECT_EQ(walk.offset["version"], 0u);
  EXPECT_EQ(walk.ints["version"], 1);
  EXPECT_EQ(walk.offset["textRed"], 20u);
  EXPECT_EQ(walk.ints["textRed"], 0x12);
  // #123456 is red 0x12, green 0x34 and blue 0x56.
  EXPECT_EQ(walk.ints["textBlue"], 0x56);
  EXPECT_EQ(walk.ints["textGreen"], 0x34);
  EXPECT_EQ(walk.strings["sprite7.tag"], ":c;red.png");
  EXPECT_EQ(walk.ints["sprite7.x"], 10);
  EXPECT_EQ(walk.ints["sprite7.y"], 20);
  EXPECT_EQ(walk.ints["sprite7.visible"], 1);
  EXPECT_EQ(walk.ints["numeric1"], 42);
  EXPECT_EQ(walk.strings["string1"], Sjis("セーブ"));
  EXPECT_EQ(walk.ints["numeric3"], 3);
  EXPECT_EQ(walk.ints["array0[2]"], 77);
  EXPECT_EQ(walk.ints["callDepth"], 1);
  // The searched text takes in "*sub" to fix the place: the offset is that of the line feed ending
  // "gosub *sub", where the script goes on after the return.
  EXPECT_EQ(walk.ints["return0"], static_cast<int32_t>(Find(script, "\nend\n*sub")))
      << "the end of the gosub statement";
  auto [line, colon] = LineAndColon(script, Find(script, "savegame 1"));
  EXPECT_EQ(walk.ints["line"], line);
  EXPECT_EQ(walk.ints["colon"], colon);
  EXPECT_EQ(walk.offset["colon"], file.size() - 4);

  // savegame2, one statement on: the same record up to the colon count, then the text in
  // quotes and an asterisk.
  const std::string withText = ReadFileBytes(game_.dir() + "/save2.dat");
  const std::string tail = "\"" + Sjis("しおり") + "\"*";
  ASSERT_EQ(withText.size(), file.size() + tail.size());
  // The four bytes left out are the colon count. It is 1 for savegame and 2 for savegame2, which
  // stands one colon further on in the same line.
  EXPECT_EQ(withText.substr(0, file.size() - 4), file.substr(0, file.size() - 4));
  RecordWalker walk2(withText);
  WalkRecord(walk2, {.arraySizes = {4}});
  EXPECT_EQ(walk2.ints["colon"], colon + 1);
  EXPECT_EQ(withText.substr(file.size()), tail);
}

}  // namespace
}  // namespace mavelt::test
