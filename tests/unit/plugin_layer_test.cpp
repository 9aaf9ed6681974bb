// Layer plug-ins: tests/plugins/test_layer.c loaded as layer.dll, drawn at its sprite's place
// in the composition, its timers in click waits, its messages, its start and end.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "image_test_pictures.h"
#include "sprite_test_game.h"
#include "test_game.h"

#ifdef MAVELT_TEST_LAYER_PLUGIN

namespace mavelt::test {
namespace {

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

struct LayerGame : SpriteGame {
  LayerGame() {
    std::filesystem::copy_file(MAVELT_TEST_LAYER_PLUGIN, game.dir() + "/liblayer.so");
    Picture("red.png", kSpriteScreenW, kSpriteScreenH, kRed);
    Picture("green.png", 10, 10, kGreen);
    Picture("blue.png", 10, 10, kBlue);
  }
  std::string FinalizeFile() const { return game.dir() + "/finalized.txt"; }
  std::string Finalized() const {
    std::ifstream in(FinalizeFile());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
};

TEST(LayerPlugins, DrawAtTheirSpritesPlaceAmongTheSprites) {
  LayerGame s;
  // Sprite 10 lies below the layer's sprite 5, sprite 1 above it.
  s.Run(
      "setlayer 2,0,\"layer.dll/Z\"\n",
      "bg \"red.png\",1\nlsp 10,\":c;green.png\",0,0\nlsp 5,\"*2\"\n"
      "lsp 1,\":c;blue.png\",20,0\nprint 1\nlayermessage 2,\"count\"\ngetret %1\ngetret $1\nend\n");
  ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::End) << s.Error();
  // Every other pixel is the layer's: no timer yet, its first draw, 'Z' from Initialize.
  const uint32_t layer = 0x5a0100;
  EXPECT_EQ(s.Screen(0, 0), layer);
  EXPECT_EQ(s.Screen(1, 0), 0x00ff00u) << "sprite 10 shows through below it";
  EXPECT_EQ(s.Screen(11, 0), 0xff0000u) << "the background";
  EXPECT_EQ(s.Screen(12, 0), layer);
  EXPECT_EQ(s.Screen(20, 0), 0x0000ffu) << "sprite 1 above it";
  EXPECT_EQ(s.Screen(21, 0), 0x0000ffu);
  EXPECT_EQ(s.game.Num(1), 1000) << "Initialize once, no timer outside click waits";
  EXPECT_EQ(s.game.Str(1), "draws 1");
}

TEST(LayerPlugins, DrawOncePerVisibleSpriteAndCompose) {
  struct Case {
    const char* name;
    const char* lines;
    const char* draws;
  } cases[] = {
      {"one sprite", "lsp 5,\"*2\"\nprint 1\n", "draws 1"},
      {"two sprites", "lsp 5,\"*2\"\nlsp 6,\"*2\"\nprint 1\n", "draws 2"},
      {"hidden sprite", "lsp 5,\"*2\"\nvsp 5,0\nprint 1\n", "draws 0"},
      {"another slot", "lsp 5,\"*3\"\nprint 1\n", "draws 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayerGame s;
    s.Run("setlayer 2,0,\"layer.dll/Z\"\n",
          std::string(c.lines) + "layermessage 2,\"count\"\ngetret $1\nend\n");
    ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::End) << s.Error();
    EXPECT_EQ(s.game.Str(1), c.draws);
  }
}

TEST(LayerPlugins, TimersRunInClickWaitsAfterTheirInterval) {
  struct Case {
    const char* name;
    const char* define;
    const char* sprites;
    bool runs;
  } cases[] = {
      // A wait of about 1000 ms: a first call at once (none before it), then one whenever more
      // than 100 ms have passed.
      {"every interval", "setlayer 2,100,\"layer.dll/Z\"\n", "lsp 5,\"*2\"\n", true},
      {"interval 0: never", "setlayer 2,0,\"layer.dll/Z\"\n", "lsp 5,\"*2\"\n", false},
      {"hidden sprite: never", "setlayer 2,100,\"layer.dll/Z\"\n", "lsp 5,\"*2\"\nvsp 5,0\n",
       false},
      {"two sprites test it twice a pass", "setlayer 2,100,\"layer.dll/Z\"\n",
       "lsp 5,\"*2\"\nlsp 6,\"*2\"\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayerGame s;
    s.Run(c.define,
          std::string("bg black,1\n") + c.sprites +
              "print 1\nresettimer\nclick\ngettimer %2\nlayermessage 2,\"count\"\ngetret %1\n"
              "getret $1\nend\n",
          "1525 click 5 5\n");
    ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::End) << s.Error();
    const int32_t waited = s.game.Num(2);
    ASSERT_NEAR(waited, 1000, 30);
    EXPECT_EQ(s.game.Num(1) - 1000, c.runs ? 1 + waited / 101 : 0) << "waited " << waited;
  }
}

TEST(LayerPlugins, ATimerAskingForItRedrawsTheScreen) {
  LayerGame s;
  s.Run("setlayer 2,100,\"layer.dll/Z\"\n",
        "bg black,1\nlsp 5,\"*2\"\nprint 1\nresettimer\nclick\ngettimer %1\nclick\nend\n",
        "855 click 5 5\n");
  // The second click wait has no input left: the timer only keeps the picture moving, so the
  // run ends idle instead of waiting for ever.
  ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::Idle) << s.Error();
  ASSERT_NEAR(s.game.Num(1), 350, 30);
  // Timers at once and after 101, 202 and 303 ms in the first wait; the even ones asked for a
  // redraw, which showed the layer with the timers counted so far.
  const uint8_t* p = s.engine().graphics.windowSurface.At(0, 0);
  EXPECT_EQ(p[0] % 2, 0) << "shown after an even timer";
  EXPECT_GE(p[0], 4) << "timers";
  EXPECT_EQ(p[1], p[0] / 2 + 1) << "draws: the print's and one per redraw";
}

TEST(LayerPlugins, StartWithTheirParametersAndEndWithTheProgram) {
  for (const char* ending : {"end\n", "mov %5000,1\n"}) {
    SCOPED_TRACE(ending);
    LayerGame s;
    s.Run("setlayer 0,0,\"layer.dll/P#" + s.FinalizeFile() + "\"\n",
          std::string("lsp 5,\"*0\"\nprint 1\n") + ending);
    EXPECT_EQ(s.Finalized(), "finalized 1 1\n");
  }
  LayerGame s;
  s.Run("setlayer 3,0,\"layer.dll\"\n", "lsp 5,\"*3\"\nprint 1\nend\n");
  EXPECT_EQ(s.Screen(0, 0), 0x000100u) << "no slash: empty parameters";
}

TEST(LayerPlugins, MessagesAndErrors) {
  {
    LayerGame s;
    s.Run("setlayer 2,0,\"layer.dll\"\n", "bg black,1\nlayermessage 2,\"redraw\"\nend\n");
    ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::End) << s.Error();
    EXPECT_EQ(s.engine().graphics.dirtyRect, (Rect{0, 0, 319, 239})) << "a non-zero answer";
  }
  struct Case {
    const char* name;
    const char* define;
    const char* start;
    const char* error;
  } cases[] = {
      {"slot 32", "setlayer 32,0,\"layer.dll\"\n", "end\n", "エラー / レイヤ番号が不正です"},
      {"slot -1", "setlayer -1,0,\"layer.dll\"\n", "end\n", "エラー / レイヤ番号が不正です"},
      {"a plug-in that is not there", "setlayer 1,0,\"nothere.dll\"\n", "layermessage 1,\"x\"\n",
       "エラー / そのレイヤにはメッセージ関数がありません。"},
      {"an empty slot", "", "layermessage 4,\"x\"\n",
       "エラー / そのレイヤにはメッセージ関数がありません。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayerGame s;
    s.Run(c.define, c.start);
    EXPECT_EQ(s.Error(), c.error);
  }
}

}  // namespace
}  // namespace mavelt::test

#endif
