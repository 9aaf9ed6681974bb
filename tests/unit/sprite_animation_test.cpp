// The cell animation tick of sprites and standing pictures, the due time it gives the waits,
// and spwait.

#include <gtest/gtest.h>

#include <vector>

#include "graphics/animation.h"
#include "sprite_test_game.h"

namespace mavelt::test {
namespace {

constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr int kInterval = 100;

// Runs a game that leaves sprite 1 (three 4 x 4 cells red, green, blue, 100 ms each) in the
// mode given; the test then moves the virtual clock and runs the tick itself.
void Start(SpriteGame& s, int mode, const std::string& extra = {}) {
  s.Cells("cells.png", 4, 4, {kRed, kGreen, kBlue});
  s.Run("", "bg white,1\nlsp 1,\":c/3," + std::to_string(kInterval) + "," + std::to_string(mode) +
                ";cells.png\",0,0\nprint 1\n" + extra + "end\n");
  ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::End) << s.Error();
}

Clock& ClockOf(SpriteGame& s) {
  return *s.engine().platform.clock;
}

// The cells shown after each of count steps of one interval and a millisecond.
std::vector<int32_t> Shown(SpriteGame& s, int count) {
  std::vector<int32_t> cells;
  for (int i = 0; i < count; ++i) {
    ClockOf(s).SleepMs(kInterval + 1);
    SpriteAnimationTick(s.engine());
    cells.push_back(s.layers().sprites[1].surface.cell);
  }
  return cells;
}

TEST(Animation, ModesLoopStopOrSwing) {
  struct Case {
    int mode;
    std::vector<int32_t> cells;
  };
  const Case cases[] = {
      {0, {1, 2, 0, 1, 2, 0}},
      {1, {1, 2, 2, 2, 2, 2}},
      {2, {1, 2, 1, 0, 1, 2}},
      {3, {0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SpriteGame s;
    Start(s, c.mode);
    EXPECT_EQ(Shown(s, 6), c.cells) << "mode " << c.mode;
  }
}

TEST(Animation, TickShowsTheNewCellAtOnceAndOnlyWhenDue) {
  SpriteGame s;
  Start(s, 0);
  EXPECT_EQ(s.Screen(0, 0), 0xFF0000u);
  ClockOf(s).SleepMs(kInterval);  // not yet past the interval
  SpriteAnimationTick(s.engine());
  EXPECT_EQ(s.layers().sprites[1].surface.cell, 0);
  EXPECT_EQ(SpriteAnimationDueMs(s.engine()), 1);
  ClockOf(s).SleepMs(1);
  SpriteAnimationTick(s.engine());
  EXPECT_EQ(s.Screen(0, 0), 0x00FF00u);
  EXPECT_EQ(s.Screen(4, 0), 0xFFFFFFu);
  EXPECT_EQ(SpriteAnimationDueMs(s.engine()), kInterval + 1);
}

TEST(Animation, HiddenAndStoppedSpritesDoNotAnimate) {
  SpriteGame hidden;
  Start(hidden, 0, "vsp 1,0\n");
  EXPECT_EQ(Shown(hidden, 2), (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(SpriteAnimationDueMs(hidden.engine()), -1);

  SpriteGame stopped;
  Start(stopped, 1);
  Shown(stopped, 2);
  EXPECT_EQ(SpriteAnimationDueMs(stopped.engine()), -1);  // mode 1 on its last cell
}

TEST(Animation, PerCellDurations) {
  SpriteGame s;
  s.Cells("cells.png", 4, 4, {kRed, kGreen, kBlue});
  s.Run("", "lsp 1,\":c/3,<10,300,20>,0;cells.png\",0,0\nend\n");
  ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::End) << s.Error();
  const Surface& surface = s.layers().sprites[1].surface;
  std::vector<int32_t> cells;
  for (int t : {11, 290, 11, 21}) {
    ClockOf(s).SleepMs(t);
    SpriteAnimationTick(s.engine());
    cells.push_back(surface.cell);
  }
  EXPECT_EQ(cells, (std::vector<int32_t>{1, 1, 2, 0}));
}

TEST(Animation, StandingPicturesAnimateToo) {
  SpriteGame s;
  s.Cells("cells.png", 4, 4, {kRed, kGreen, kBlue});
  s.Run("", "bg white,1\nld c,\":c/3,100,0;cells.png\",1\nend\n");
  ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::End) << s.Error();
  const int x = kSpriteScreenW / 2 - 2, y = kSpriteScreenH - 4;
  EXPECT_EQ(s.Screen(x, y), 0xFF0000u);
  ClockOf(s).SleepMs(kInterval + 1);
  SpriteAnimationTick(s.engine());
  EXPECT_EQ(s.Screen(x, y), 0x00FF00u);
}

// spwait takes as long as the animation needs to reach its end and one interval more.
TEST(SpriteWait, ReturnsOneIntervalAfterTheEnd) {
  struct Case {
    const char* tag;
    int32_t waited;  // ms
    int32_t cell;    // where it stops
  };
  const Case cases[] = {
      {":c/3,100,1;cells.png", 302, 2},
      {":c/3,100,0;cells.png", 302, 2},
      {":c/3,100,2;cells.png", 504, 0},
      // No end to wait for: at once.
      {":c/3,100,3;cells.png", 0, 0},
      {":c;cells.png", 0, 0},
  };
  for (const Case& c : cases) {
    uint32_t took[2];
    int32_t cell = -1;
    for (int withWait = 0; withWait < 2; ++withWait) {
      SpriteGame s;
      s.Cells("cells.png", 4, 4, {kRed, kGreen, kBlue});
      s.Run("", std::string("lsp 1,\"") + c.tag + "\",0,0\n" + (withWait ? "spwait 1\n" : "") +
                    "end\n");
      ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::End) << c.tag << s.Error();
      took[withWait] = s.engine().platform.clock->NowMs();
      cell = s.layers().sprites[1].surface.cell;
    }
    EXPECT_NEAR(static_cast<int32_t>(took[1] - took[0]), c.waited, 2) << c.tag;
    EXPECT_EQ(cell, c.cell) << c.tag;
  }
}

TEST(SpriteWait, LeavesTheLastCellHeldForOneIntervalThenMovesOnAtOnce) {
  SpriteGame s;
  s.Cells("cells.png", 4, 4, {kRed, kGreen, kBlue});
  s.Run("", "lsp 1,\":c/3,100,0;cells.png\",0,0\nspwait 1\nend\n");
  ASSERT_EQ(s.game.outcome().exit, RunOutcome::Exit::End) << s.Error();
  const Surface& surface = s.layers().sprites[1].surface;
  EXPECT_EQ(surface.animInterval, kInterval);  // restored after the hold
  SpriteAnimationTick(s.engine());
  EXPECT_EQ(surface.cell, 0);
}

}  // namespace
}  // namespace mavelt::test

namespace mavelt::test {
namespace {

// A click wait wakes up for the animation's cells, but only input ends it: with no input left
// the headless run ends as idle instead of waiting forever.
TEST(SpriteAnimation, ClickWaitAnimatesAndStillEndsIdle) {
  SpriteGame s;
  s.Cells("cells.png", 4, 4, {Rgba{255, 0, 0, 255}, Rgba{0, 255, 0, 255}});
  s.Run("", "lsp 1,\":c/2,100,0;cells.png\",0,0\nprint 1\nclick\nend\n");
  EXPECT_EQ(s.game.outcome().exit, RunOutcome::Exit::Idle);
  s.Run("", "lsp 1,\":c/2,100,0;cells.png\",0,0\nprint 1\nclick\nend\n", "1050 click 1 1\n");
  EXPECT_EQ(s.game.outcome().exit, RunOutcome::Exit::End);
  EXPECT_EQ(s.Screen(0, 0), 0x00FF00u);  // cell 1 was shown while the wait ran
}

// testfunc reports sprite 1's animation start (the time its tag was read) and current cell.
TEST(SpriteAnimation, TestfuncShowsSpriteOnesStartAndCell) {
  SpriteGame s;
  s.Cells("cells.png", 4, 4, {kRed, kGreen, kBlue});
  int starts[2] = {};
  for (int i = 0; i < 2; ++i) {
    s.Run("", "wait " + std::to_string(250 + 100 * i) +
                  "\nlsp 1,\":c/3,0,3;cells.png\",0,0\ncell 1,2\nwait 40\ntestfunc\n");
    const std::string title = s.game.errorTitle();
    ASSERT_EQ(title, s.game.errorMessage());
    starts[i] = std::stoi(title);
    EXPECT_EQ(title, std::to_string(starts[i]) + " 2");
  }
  EXPECT_EQ(starts[1] - starts[0], 100);
}

}  // namespace
}  // namespace mavelt::test
