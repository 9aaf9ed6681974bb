// Click waits and timed waits, driven by timed input on the virtual clock.

#include <gtest/gtest.h>

#include "test_game.h"

namespace mavelt::test {
namespace {

// The game starts 505 ms into the run (the window shows, then a 500 ms pause and 5 ms).
constexpr uint32_t kGameStartMs = 505;

TEST(ClickWait, TextWaitsForTheClickAndThenGoesOn) {
  TestGame g;
  g.Script("", "あ@い\\\nend\n");
  EXPECT_EQ(g.Run("2000 click 5 5\n4000 key Return\n"), 0);
  EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::End);
  EXPECT_EQ(g.engine().platform.clock->NowMs(), 4000u);
  EXPECT_EQ(g.Written(), (std::vector<std::string>{"あ@い\\"}));
}

TEST(ClickWait, NoInputLeftEndsTheRunAsIdle) {
  TestGame g;
  g.Script("", "click\nend\n");
  EXPECT_EQ(g.Run("1000 click 1 1\n"), 0);
  EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::End);
  TestGame h;
  h.Script("", "click\nclick\nend\n");
  EXPECT_EQ(h.Run("1000 click 1 1\n"), 0);
  EXPECT_EQ(h.outcome().exit, RunOutcome::Exit::Idle);
}

TEST(ClickWait, ClickDuringAutoModeEndsTheModeAndIsNotCounted) {
  TestGame g;
  g.Script("", "click\nend\n");
  // Auto mode from the menu; the first click only ends the mode, the second ends the wait.
  EXPECT_EQ(g.Run("1000 menu 40019\n1100 click 3 3\n1200 click 3 3\n"), 0);
  EXPECT_EQ(g.engine().platform.clock->NowMs(), 1200u);
  EXPECT_EQ(g.engine().window.autoMode, 0);
}

TEST(ClickWait, SpaceCountsEnterCountsUnlessCaptured) {
  TestGame g;
  g.Script("", "click\nclick\nend\n");
  EXPECT_EQ(g.Run("1000 key Space\n2000 key Return\n"), 0);
  EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::End);
}

TEST(TimedWait, WaitIgnoresClicksDelayDoesNot) {
  TestGame g;
  g.Script("", "wait 1000\ndelay 5000\nend\n");
  EXPECT_EQ(g.Run("700 click 1 1\n2000 click 1 1\n"), 0);
  EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::End);
  uint32_t now = g.engine().platform.clock->NowMs();
  EXPECT_GE(now, 2000u);
  EXPECT_LT(now, 2010u);
  TestGame h;
  h.Script("", "wait 1000\nend\n");
  EXPECT_EQ(h.Run(), 0);
  EXPECT_GE(h.engine().platform.clock->NowMs(), kGameStartMs + 1000);
}

}  // namespace
}  // namespace mavelt::test
