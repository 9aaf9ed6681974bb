// Damaged slot files: a file cut short, random bytes, or positions and counts that point outside
// the script or the tables are refused with the error box, and the game goes on where it was,
// its state untouched.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include "audio_test_sounds.h"
#include "core/engine.h"
#include "debug/state_dump.h"
#include "save_record_layout.h"
#include "test_game.h"

namespace mavelt::test {
namespace {

// Loads slot 1, then runs on; *sub saves slot 1 one call deep.
constexpr char kScript[] =
    "mov %1,5:mov ?0[1],9:mov $1,\"前\"\n"
    "loadgame 1\n"
    "mov %2,%1+1\n"
    "gosub *sub\n"
    "end\n"
    "*sub\n"
    "mov %4,4:savegame 1\n"
    "return\n";

// The dump without the lines that the refusal itself adds (its box and its warning).
std::string StateOf(Engine& engine) {
  std::string dump = DumpStateJson(engine);
  for (const char* field : {"\"warnings\"", "\"boxes\""}) {
    size_t at = dump.find(field);
    if (at != std::string::npos) dump.erase(at, dump.find('\n', at) + 1 - at);
  }
  return dump;
}

void PutInt(std::string& bytes, size_t at, int32_t value) {
  for (int i = 0; i < 4; ++i)
    bytes[at + i] = static_cast<char>(static_cast<uint32_t>(value) >> (8 * i));
}

TEST(SaveDamage, DamagedSlotFilesAreRefusedAndTheGameGoesOn) {
  TestGame g;
  g.Script("dim ?0[3]\n", kScript);
  ASSERT_EQ(g.Run(), 0) << g.errorMessage();
  const std::string unloaded = StateOf(g.engine());
  const std::string script = g.engine().interp.script.buffer;
  const std::string good = ReadFileBytes(g.dir() + "/save1.dat");
  RecordWalker walk(good);
  WalkRecord(walk, {.arraySizes = {4}});
  ASSERT_FALSE(walk.cut);
  ASSERT_EQ(walk.end(), good.size());
  ASSERT_EQ(walk.ints["callDepth"], 1);

  auto with = [&](const char* field, int32_t value) {
    std::string bytes = good;
    PutInt(bytes, walk.offset.at(field), value);
    return bytes;
  };
  std::mt19937 random(13);
  std::string noise(6000, '\0');
  for (char& c : noise) c = static_cast<char>(random());
  const int32_t beyond = static_cast<int32_t>(script.size()) + 100;
  // The last of the blank lines that follow the script files.
  const auto lastBlankLine =
      static_cast<int32_t>(std::count(script.begin(), script.end(), '\n') - 1);
  std::string atLastBlankLine = with("line", lastBlankLine);
  PutInt(atLastBlankLine, walk.offset.at("colon"), 0);
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"an empty file", ""},
      {"cut after the version", good.substr(0, 6)},
      {"cut inside the sprite table", good.substr(0, good.size() / 4)},
      {"cut before the save point's place", good.substr(0, good.size() - 8)},
      {"cut inside the save point's place", good.substr(0, good.size() - 2)},
      {"random bytes", noise},
      {"save point line past the script end", with("line", 100000)},
      {"save point line negative", with("line", -3)},
      {"save point in the blank lines behind the script", atLastBlankLine},
      {"save point past the statements of its line", with("colon", 40)},
      {"return position past the script end", with("return0", beyond)},
      {"call depth beyond the stack", with("callDepth", 1001)},
      {"negative call depth", with("callDepth", -1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g.Write("save1.dat", c.bytes);
    ASSERT_EQ(g.Run(), 0) << g.errorTitle() << " / " << g.errorMessage();
    EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::End);
    const auto& boxes = g.host().shownBoxes();
    ASSERT_EQ(boxes.size(), 1u) << "one refusal";
    EXPECT_EQ(Utf8(boxes[0].title), "エラー");
    EXPECT_NE(Utf8(boxes[0].text).find("セーブデータが壊れています。"), std::string::npos)
        << Utf8(boxes[0].text);
    EXPECT_EQ(g.Num(2), 6) << "the script after loadgame ran with the variables as they were";
    EXPECT_EQ(StateOf(g.engine()), unloaded) << "the refused record changed the game";
  }

  // The whole record, for comparison, loads without a word.
  g.Write("save1.dat", good);
  ASSERT_EQ(g.Run(), 0) << g.errorMessage();
  EXPECT_TRUE(g.host().shownBoxes().empty());
  EXPECT_EQ(g.Num(4), 4);
}

}  // namespace
}  // namespace mavelt::test
