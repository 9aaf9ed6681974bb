// The debug facilities: the debug window's text before each command with the variable reports,
// the step box, "debuglog.txt", chkdbg and grptest.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/script.h"
#include "debug/debug_commands.h"
#include "graphics/bmp.h"
#include "graphics_fixture.h"
#include "test_game.h"

namespace mavelt::test {
namespace {

// The window as a player sees it: the texts it was given, a step box and a close box.
struct FakeDebugWindow : DebugWindow {
  // Leaves the texts alone and adds to opened on each call, so the size of opened tells how many
  // times the engine opened the window, also after the player closed it.
  void Open(int below) override {
    open = true;
    opened.push_back(below);
  }
  bool IsOpen() override { return open; }
  void SetText(std::string_view text) override {
    texts.emplace_back(text);
    // Equality rather than >= lets the player close the window once. The count of texts goes on
    // growing, so with closeAfter at 1 the first text closes the window, and after a second Open
    // the second and third texts leave it open. The default of -1 equals no size.
    if (static_cast<int>(texts.size()) == closeAfter) open = false;
  }
  bool StepChecked() override { return step; }

  bool open = false;
  bool step = false;
  int closeAfter = -1;  // the player closes it after this many texts
  std::vector<int> opened;
  std::vector<std::string> texts;
};

std::string ReadFile(const std::string& path) {
  // Binary mode, since the tests compare the \r\n pairs and the size byte for byte. A file that
  // cannot be opened reads as an empty string.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(DebugWindow, ShowsEachCommandWithItsLineAndTheVariablesItReads) {
  TestGame game;
  FakeDebugWindow window;
  game.UseDebugWindow(&window);
  game.Write("0.txt", Sjis("*define\ncreatedebugwindow\ngame\n*start\nmov $2,\"a\"\n"));
  game.Write("2.txt", Sjis("\n\nmov %1,%0+%3\nend"));
  EXPECT_EQ(game.Run(), 0) << game.errorMessage();
  EXPECT_EQ(window.opened, (std::vector<int>{480 + 40})) << "below the game screen";
  std::vector<std::string> shown;
  for (const std::string& t : window.texts) shown.push_back(Utf8(t));
  // One command can set the text several times: each variable that mov reads sends the whole text
  // again with one more line at its end, so %0+%3 makes three texts out of one mov.
  const std::string mov = "2.txt line:3 命令:mov\r\n> mov %1,%0+%3\n";
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "0.txt line:3 命令:game\r\n> game\n",
                       "0.txt line:5 命令:mov\r\n> mov $2,\"a\"\n",
                       mov,
                       mov + "\r\n数字変数%0へアクセス：値0",
                       mov + "\r\n数字変数%0へアクセス：値0\r\n数字変数%3へアクセス：値0",
                       "2.txt line:4 命令:end\r\n> end\n",
                   }));
}

TEST(DebugWindow, TheDebugLogKeepsWhatTheWindowShows) {
  TestGame game;
  game.Write("0.txt", Sjis("*define\ncreatedebugwindow\ndebuglog 1\ngame\n*start\n"
                           "mov $1,\"x\"\nmov %1,%0\ndebuglog 0\nmov %2,%0\nend\n"));
  EXPECT_EQ(game.Run(), 0) << game.errorMessage();
  EXPECT_EQ(Utf8(ReadFile(game.dir() + "/debuglog.txt")),
            "0.txt line:4 命令:game\r\n> game\n\r\n"
            "0.txt line:6 命令:mov\r\n> mov $1,\"x\"\n\r\n"
            "0.txt line:7 命令:mov\r\n> mov %1,%0\n\r\n"
            "数字変数%0へアクセス：値0\r\n"
            "0.txt line:8 命令:debuglog\r\n> debuglog 0\n\r\n");
  // Without a window of the back end the engine keeps the text all the same.
  EXPECT_EQ(Utf8(game.engine().debug.debugTextBuffer), "0.txt line:10 命令:end\r\n> end\n");
  // A second run appends.
  EXPECT_EQ(game.Run(), 0);
  EXPECT_EQ(ReadFile(game.dir() + "/debuglog.txt").size() % 2, 0u);
}

TEST(DebugWindow, TheStepBoxHaltsAfterEveryCommand) {
  TestGame game;
  FakeDebugWindow window;
  window.step = true;
  game.UseDebugWindow(&window);
  game.Script("createdebugwindow\nmov %1,1\n", "gosub *sub\nend\n*sub\nmov %2,2\nreturn\n");
  EXPECT_EQ(game.Run(), 0) << game.errorMessage();
  int steps = 0;
  // Title and text are both compared, so a box shown for another reason does not count as a step.
  for (const ShownBox& box : game.host().shownBoxes()) {
    if (Utf8(box.title) == "ステップ実行" && Utf8(box.text) == "ステップ実行中") ++steps;
  }
  // createdebugwindow, mov, game in the definition block; gosub, mov, return; end runs no
  // further.
  EXPECT_EQ(steps, 6);
}

TEST(DebugWindow, ClosedByThePlayerAndOpenedAgainWithD) {
  // The player closes the window after its first text and types d during the click wait.
  const std::string script = "*define\ncreatedebugwindow\ngame\n*start\nclick\nmov %1,1\nend\n";
  for (bool textFiles : {true, false}) {
    SCOPED_TRACE(textFiles ? "text files" : "scrambled script");
    TestGame game;
    FakeDebugWindow window;
    window.closeAfter = 1;
    game.UseDebugWindow(&window);
    if (textFiles) {
      game.Write("0.txt", Sjis(script));
    } else {
      std::string scrambled = Sjis(script);
      // XOR undoes itself: applying the same key to each byte a second time gives the script back.
      for (char& c : scrambled) c = static_cast<char>(c ^ kSceneZatKey);
      game.Write("mvscene.zat", scrambled);
    }
    // The d at 900 ms arrives while the click command waits, and the click at 1000 ms ends that
    // wait. In the other order the script would run on to its end with the window still closed.
    EXPECT_EQ(game.Run("900 char d\n1000 click 1 1\n"), 0) << game.errorMessage();
    EXPECT_EQ(game.outcome().exit, RunOutcome::Exit::End);
    std::vector<std::string> shown;
    // Keeps what stands before the first \r, the file, line and command name, so the echoed source
    // line plays no part in the comparison.
    for (const std::string& t : window.texts) shown.push_back(Utf8(t.substr(0, t.find('\r'))));
    if (textFiles) {
      EXPECT_EQ(window.opened.size(), 2u);
      EXPECT_EQ(shown, (std::vector<std::string>{"0.txt line:3 命令:game", "0.txt line:6 命令:mov",
                                                 "0.txt line:7 命令:end"}));
    } else {
      EXPECT_EQ(window.opened.size(), 1u) << "d does nothing";
      EXPECT_EQ(shown, (std::vector<std::string>{"99.txt line:3 命令:game"}))
          << "a scrambled script is file 99 after its first byte";
    }
  }
}

TEST(DebugCommands, ChkdbgLooksForTheMarker) {
  for (bool folder : {false, true}) {
    TestGame game;
    game.Script("chkdbg %250\n", "end\n");
    // The first run has no marker and must give 0. The same game then runs again with the marker
    // in place, so the marker is all that differs between 0 and 1.
    EXPECT_EQ(game.Run(), 0);
    EXPECT_EQ(game.Num(250), 0);
    if (folder) {
      std::filesystem::create_directory(game.dir() + "/80277083");
    } else {
      // An empty file is enough: its presence counts, not its content.
      game.Write("80277083", "");
    }
    EXPECT_EQ(game.Run(), 0);
    EXPECT_EQ(game.Num(250), 1) << (folder ? "a folder" : "a file");
  }
  TestGame game;
  game.Script("chkdbg $5\n", "end\n");
  game.Run();
  EXPECT_EQ(game.errorTitle() + " / " + game.errorMessage(),
            "構文エラー / chkdbgの第一引数は数字変数です。");
}

TEST(DebugCommands, GrptestCountsTheDifferencesOfEachChannel) {
  struct Case {
    const char* name;
    Surface picture;
    // The counts add up to width x height x 3, one for each channel of each pixel: 640 x 480 x 3 =
    // 921600, and 2 x 1 x 3 = 6.
    const char* lines;
  } cases[] = {
      {"black 640 x 480", Solid(640, 480, Bgr{0, 0, 0}), "0 = 921600\r\n"},
      {"two pixels", Solid(2, 1, Bgr{10, 0, 0}), "0 = 5\r\n10 = 1\r\n"},
  };
  // The second pixel's blue is now 5 after a first of 10. The first pixel counts against 0 and
  // gives 10, the second against the first and gives 5 - 10 = -5, and green and red give the four
  // zeros. This shows that differences are signed and listed in ascending order.
  SetPixel(cases[1].picture, 1, 0, Bgr{5, 0, 0});
  cases[1].lines = "-5 = 1\r\n0 = 4\r\n10 = 1\r\n";
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame game;
    std::vector<uint8_t> bmp = EncodeBmp(c.picture);
    game.Write("pic.bmp", std::string(bmp.begin(), bmp.end()));
    game.Script("", "grptest \"pic.bmp\"\nend\n");
    EXPECT_EQ(game.Run(), 0) << game.errorMessage();
    EXPECT_EQ(Utf8(ReadFile(game.dir() + "/out.txt")),
              std::string("\"pic.bmp\" 解析結果\r\n") + c.lines);
  }
}

}  // namespace
}  // namespace mavelt::test
