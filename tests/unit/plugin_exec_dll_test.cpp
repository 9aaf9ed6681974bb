// exec_dll and the engine's functions for plug-ins, with the plug-in tests/plugins/test_tool.c
// (and test_effect.c for an effect that animates between frames) loaded as game DLLs.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "graphics/bmp.h"
#include "graphics/png_decoder.h"
#include "graphics_fixture.h"
#include "image_test_pictures.h"
#include "movie_test_movies.h"
#include "sprite_test_game.h"
#include "test_game.h"

#if defined(MAVELT_TEST_TOOL_PLUGIN) && defined(MAVELT_TEST_EFFECT_PLUGIN)

namespace mavelt::test {
namespace {

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};

// Packs a pixel as 0xRRGGBB for comparing. The surface stores blue first, so the red byte is p[2]:
// kRed reads as 0xff0000 and kBlue as 0x0000ff.
uint32_t Rgb(const Surface& s, int x, int y) {
  const uint8_t* p = s.At(x, y);
  return uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
}

// A 320 x 240 game with the tool plug-in as tool.dll (found as libtool.so).
struct ToolGame : SpriteGame {
  // The plug-in has to be in the game folder before Run. copy_file throws if it can't copy, so a
  // missing plug-in fails the test here and not later as a script error.
  ToolGame() { std::filesystem::copy_file(MAVELT_TEST_TOOL_PLUGIN, game.dir() + "/libtool.so"); }
};

TEST(ExecDll, PassesTheParameterTextAndTakesTheResults) {
  struct Case {
    const char* name;
    const char* lines;
    int32_t number;
    // Null stands for the 255 letters x that the unterminated case expects.
    const char* text;
  } cases[] = {
      {"text after the first slash", "exec_dll \"tool.dll/abc/def\"\n", -2, "<abc/def>"},
      {"no slash: empty parameters", "exec_dll \"tool.dll\"\n", -2, "<>"},
      {"results as the plug-in set them", "exec_dll \"tool.dll/echo/x\"\n", 61, "[echo/x]"},
      {"a plug-in that sets nothing keeps the last results",
       "exec_dll \"tool.dll/echo\"\nexec_dll \"tool.dll/keep\"\n", 41, "[echo]"},
      {"loaded and connected once for two calls",
       "exec_dll \"tool.dll/keep\"\nexec_dll \"tool.dll/echo\"\n", 41, "[echo]"},
      {"a text the plug-in leaves unterminated is cut at 255 bytes",
       "exec_dll \"tool.dll/unterminated\"\n", 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new game for each case, so the results one case leaves can't satisfy the next. The cases
    // about kept results make both calls within one script.
    ToolGame s;
    // The same two getret lines follow every case: the number goes to %1, the text to $1.
    s.Run("", std::string(c.lines) + "getret %1\ngetret $1\nend\n");
    ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::End) << s.Error();
    EXPECT_EQ(s.game.Num(1), c.number);
    EXPECT_EQ(s.game.Str(1), c.text ? std::string(c.text) : std::string(255, 'x'));
    // The call must give the busy flag back, or the window would still count as busy after the
    // script's end.
    EXPECT_EQ(s.engine().window.busy, 0);
  }
}

TEST(ExecDll, AMissingPluginOrEntryIsAnErrorBox) {
  // A library that isn't there, a name that only resembles tool.dll although libtool.so is
  // present, and an empty text all end in the same box.
  for (const char* dll : {"nothere.dll/x", "tool.dl/x", ""}) {
    SCOPED_TRACE(dll);
    ToolGame s;
    s.Run("", std::string("exec_dll \"") + dll + "\"\nend\n");
    EXPECT_EQ(s.Error(), "エラー / exec_dllへのDLL指定が不正です");
  }
}

// The busy flag is the movie's too: a plug-in called while an asynchronous movie plays leaves
// it set until the movie stops.
TEST(ExecDll, AnAsynchronousMovieStaysBusyAfterThePluginReturns) {
  REQUIRE_TEST_MOVIES();
  ToolGame s;
  s.game.Write("red.mpg", TestMovie("red.mpg"));
  s.game.Script("",
                "movie \"red.mpg\",async\nexec_dll \"tool.dll/echo\"\nwait 500\nmovie stop\n"
                "wait 100\nend\n");
  ObservedRun run({});
  run.Run(s.game);
  ASSERT_EQ(run.outcome().exit, RunOutcome::Exit::End);
  // Only the wait of 500 lies between the movie's start and its stop. Had the plug-in's return
  // cleared the flag, the span would end at exec_dll, and the wait of 100 after the stop must not
  // count either.
  EXPECT_EQ(run.BusyUntil() - run.BusyFrom(), 500u);
}

TEST(PluginExports, DrawIntoTheScreenAndReportSprites) {
  ToolGame s;
  s.Cells("cells.png", 8, 6, {kRed, kGreen, kBlue});
  s.Run("",
        "lsp 1,\":c/3,0,0;cells.png\",0,0,0\nexec_dll \"tool.dll/draw\"\n"
        "getret %1\ngetret $1\nend\n");
  ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::End) << s.Error();
  EXPECT_EQ(s.game.Str(1), "320 240 8 6 3") << "screen size, cell width, height, cells";
  EXPECT_EQ(s.game.Num(1), 1) << "the host of MvltConnect and the window's picture";
  const Surface& sprite = s.layers().sprites[1].surface;
  EXPECT_EQ(sprite.cell, 2) << "cell 7 of three is the last";
  EXPECT_EQ(sprite.alpha, 255) << "alpha 300 is stored as 255";
  EXPECT_EQ(s.Screen(0, 0), 0x0a14ffu) << "DrawFill with blue cut to 255";
  EXPECT_EQ(s.Screen(4, 2), 0x0000ffu) << "cell 2 drawn at (4, 2)";
  // An 8 x 6 cell at (4, 2) covers x 4 to 11 and y 2 to 7. This is its last pixel; the next one to
  // the right still has the fill.
  EXPECT_EQ(s.Screen(11, 7), 0x0000ffu);
  EXPECT_EQ(s.Screen(12, 7), 0x0a14ffu);
  // The result 1 repainted the window from the screen.
  EXPECT_EQ(Rgb(s.engine().graphics.windowSurface, 4, 2), 0x0000ffu);
}

TEST(PluginExports, DrawSpCutsCellAndAlphaFromBelow) {
  ToolGame s;
  s.Cells("cells.png", 8, 6, {kRed, kGreen, kBlue});
  s.Run("", "lsp 1,\":a/3,0,0;cells.png\",0,0\nexec_dll \"tool.dll/sprite\"\nend\n");
  const Surface& sprite = s.layers().sprites[1].surface;
  // Values under the range end at 0, the counterpart of the 2 and 255 that values over it give in
  // the draw test.
  EXPECT_EQ(sprite.cell, 0);
  EXPECT_EQ(sprite.alpha, 0);
  // The picture is 24 wide: 24 / 3 cells is 8, and half of that is 4.
  EXPECT_EQ(sprite.CellWidth(), 4) << "colour and mask side by side: half the cell";
}

TEST(PluginExports, CopiesAndRendersPictures) {
  ToolGame s;
  s.Cells("cells.png", 8, 6, {kRed, kGreen, kBlue});
  // Three different channel values, so that a swapped byte order would show in the copied text.
  s.Picture("bg.png", 320, 240, Rgba{1, 2, 3, 255});
  s.Run("",
        "bg \"bg.png\",1\nlsp 1,\":c/3,0,0;cells.png\",0,0,0\n"
        "exec_dll \"tool.dll/copies\"\ngetret $1\nend\n");
  ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::End) << s.Error();
  // Sprite copied from its top-left cell; background; the sprite's cell 1 rendered into the
  // compose picture at (20, 10), and nothing left of it.
  EXPECT_EQ(s.game.Str(1), "ff0000 010203 00ff00 010203");
  // Rendering changes the sprite itself: it stays at the cell that was rendered, the green one.
  EXPECT_EQ(s.layers().sprites[1].surface.cell, 1);
}

TEST(PluginExports, CopyAPictureOutAndFreeIt) {
  ToolGame s;
  // Bgr takes blue first, so this is red 0x12, green 0x34, blue 0x56, which the plug-in reports as
  // 123456.
  Surface pic = Solid(7, 5, Bgr{0x56, 0x34, 0x12});
  std::vector<uint8_t> bmp = EncodeBmp(pic);
  s.game.Write("pic.bmp", std::string(bmp.begin(), bmp.end()));
  s.Run("", "exec_dll \"tool.dll/dib\"\ngetret %1\ngetret $1\nend\n");
  ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::End) << s.Error();
  // 7 wide and 5 high give 7 * 1000 + 5.
  EXPECT_EQ(s.game.Num(1), 7005) << "width and height, and a zeroed record after FreeDIB";
  EXPECT_EQ(s.game.Str(1), "0 123456") << "24-bit, the first pixel red-green-blue";
}

TEST(PluginExports, FindFilesInTheArchivesAndTheFont) {
  ToolGame s;
  // A loose file in the game folder, which doesn't count as being in an archive.
  s.game.Write("inside.txt", "0123456789");
  s.Run("",
        "exec_dll \"tool.dll/tka\"\ngetret %1\ngetret $1\n"
        "exec_dll \"tool.dll/font\"\ngetret %2\ngetret $2\nend\n");
  ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::End) << s.Error();
  EXPECT_EQ(s.game.Num(1), 0) << "without archive mode nothing is in an archive";
  // A face name shorter than 31 bytes is compared whole, since substr stops at the end of the
  // text.
  EXPECT_EQ(s.game.Str(2), Utf8(s.engine().textWindow.fontFace).substr(0, 31));
}

TEST(PluginExports, AnErrorInsideWaitsUntilThePluginReturns) {
  ToolGame s;
  // The black background makes a fill that ran after the error visible, and %1 would become 1 if
  // the script went on past exec_dll.
  s.Run("", "bg black,1\nexec_dll \"tool.dll/fail\"\nmov %1,1\nend\n");
  EXPECT_EQ(s.game.outcome().exit, RunOutcome::Exit::Error);
  EXPECT_EQ(s.game.errorTitle(), "エラー");
  EXPECT_NE(s.game.errorMessage().find("5000"), std::string::npos) << s.game.errorMessage();
  EXPECT_EQ(s.game.Num(1), 0) << "the script stopped at exec_dll";
  // The plug-in ran to its end: MvltDoEvents returned 1 and it marked the window; DrawFill
  // after the error did nothing.
  EXPECT_EQ(s.engine().graphics.windowSurface.pixels[0], 0x11);
  EXPECT_EQ(s.Screen(0, 0), 0u);
  // The held exception has been raised and cleared; one left pending would make later guarded
  // calls return their fallbacks.
  EXPECT_FALSE(s.engine().plugins.boundary.pending());
}

TEST(PluginExports, SleepAndDoEventsEndThePluginWhenTheWindowCloses) {
  ToolGame s;
  // The close and its answer both come at 1000 ms, while the plug-in is still waiting.
  s.Run("", "exec_dll \"tool.dll/wait\"\nmov %1,1\nend\n", "1000 close\n1000 answer yes\n");
  EXPECT_EQ(s.game.outcome().exit, RunOutcome::Exit::End) << s.Error();
  EXPECT_EQ(s.game.Num(1), 0) << "the confirmed close ended the program after the plug-in";
  // The clock must have reached the close, so the plug-in did not return early.
  EXPECT_GE(s.game.host().NowMs(), 1000u);
}

TEST(EffectPlugins, DrawFramesBetweenTheStartAndTheEnd) {
  TestGame game;
  std::filesystem::copy_file(MAVELT_TEST_EFFECT_PLUGIN, game.dir() + "/libtestfx.so");
  game.Script("", "resettimer\nbg black,99,600,\"testfx.dll/frames\"\ngettimer %1\nend\n");
  // The game starts after the window's half second: the frames show from about 505, 705 and
  // 905 ms on, the new picture from 1105.
  HeadlessOptions options;
  // Each time lies about 95 ms into a frame that lasts 200, so a small shift of the start still
  // catches the same frame.
  const int at[] = {600, 800, 1000};
  for (int t : at) {
    options.snapshots.push_back(
        {static_cast<uint32_t>(t), game.dir() + "/" + std::to_string(t) + ".png"});
  }
  EXPECT_EQ(game.Run({}, options), 0) << game.errorMessage();
  // Three frames of 200 ms make 600 of this; the remaining 30 are the blank.
  EXPECT_EQ(game.Num(1), 630) << "the plug-in's sleeps and the blank";
  std::vector<int> grey;
  for (int t : at) {
    auto bytes =
        game.engine().platform.files->ReadOwnFile(game.dir() + "/" + std::to_string(t) + ".png");
    Surface shot;
    // Stops the test when a snapshot is missing or unreadable, before a pixel is read from an
    // empty surface.
    ASSERT_TRUE(bytes && DecodePng(bytes->data(), bytes->size(), false, 1, shot)) << t;
    grey.push_back(shot.At(10, 10)[0]);
  }
  // One byte per snapshot is enough: each frame has its own grey, so a missing, repeated or
  // misplaced frame changes the list.
  EXPECT_EQ(grey, (std::vector<int>{50, 100, 150}));
  EXPECT_EQ(game.engine().graphics.windowSurface.At(10, 10)[0], 88) << "then the new picture";
}

}  // namespace
}  // namespace mavelt::test

#endif
