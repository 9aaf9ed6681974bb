// Click waits and timed waits, driven by timed input on the virtual clock.

#include <gtest/gtest.h>

#include "audio_test_sounds.h"
#include "test_game.h"

namespace mavelt::test {
namespace {

// The game starts 505 ms into the run (the window shows, then a 500 ms pause and 5 ms).
constexpr uint32_t kGameStartMs = 505;

// The click at 2000 ends the wait at @ and the Return key at 4000 the one at the backslash. The
// clock standing at exactly 4000 shows that both waits were needed and that nothing waited after
// them.
TEST(ClickWait, TextWaitsForTheClickAndThenGoesOn) {
  TestGame g;
  g.Script("", "あ@い\\\nend\n");
  EXPECT_EQ(g.Run("2000 click 5 5\n4000 key Return\n"), 0);
  EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::End);
  EXPECT_EQ(g.engine().platform.clock->NowMs(), 4000u);
  EXPECT_EQ(g.Written(), (std::vector<std::string>{"あ@い\\"}));
}

// When the timed input is used up and a click is still awaited, the run stops as Idle instead of
// hanging, and Run still returns 0. One click serves one click command, so the second script is
// left waiting at its second.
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
  // Had the click at 1100 been counted, the run would have ended there.
  EXPECT_EQ(g.engine().platform.clock->NowMs(), 1200u);
  EXPECT_EQ(g.engine().window.autoMode, 0);
}

// Two waits and two keys: if either key did not count, the second wait would be left without input
// and the exit would be Idle.
TEST(ClickWait, SpaceCountsEnterCountsUnlessCaptured) {
  TestGame g;
  g.Script("", "click\nclick\nend\n");
  EXPECT_EQ(g.Run("1000 key Space\n2000 key Return\n"), 0);
  EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::End);
}

TEST(TimedWait, WaitIgnoresClicksDelayDoesNot) {
  TestGame g;
  g.Script("", "wait 1000\ndelay 5000\nend\n");
  // The wait lasts from 505 to 1505, so the click at 700 falls inside it and changes nothing. The
  // delay would then run to about 6505, but the click at 2000 cuts it short.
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

TEST(ClickWait, RightClickEscapeAndWheelDoNotEndTextWaits) {
  TestGame g;
  g.Script("", "textspeed 0\nあ@\nend\n");
  // Three inputs that must not count come before the one that does. Ending at exactly 2000 shows
  // that none of them released the text earlier.
  EXPECT_EQ(g.Run("1000 rclick 5 5\n1200 key Escape\n1400 wheel 120\n2000 click 5 5\n"), 0);
  EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::End);
  EXPECT_EQ(g.engine().platform.clock->NowMs(), 2000u);
}

TEST(SkipMode, PassesReadTextAndStopsAtUnreadText) {
  // The first pass reads あ and い; on the second, skip mode passes both and stops at う.
  const std::string script =
      "textspeed 0\n*again\nあ@\nい@\nif %0==1 goto *new\nmov %0,1\ngoto *again\n*new\n"
      "う@\nend\n";
  TestGame g;
  g.Script("kidokuskip\n", script);
  // The two clicks carry the first pass through あ and い. The second pass is then waiting at あ when
  // the menu item at 2100 starts skip mode, so from there on no clicks are needed for text already
  // read.
  EXPECT_EQ(g.Run("1000 click 1 1\n2000 click 1 1\n2100 menu 40006\n"), 0);
  EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::Idle);
  // Reaching unread text also switches the mode off, so う waits for a click that never comes and
  // the run ends as Idle.
  EXPECT_EQ(g.engine().window.skipMode, 0);
  EXPECT_EQ(g.Written(), (std::vector<std::string>{"あ@", "い@", "あ@", "い@", "う@"}));

  // With read-skip off, skip mode passes unread text too.
  TestGame all;
  all.Script("kidokuskip\nkidokumode 0\n", script);
  EXPECT_EQ(all.Run("1000 click 1 1\n2000 click 1 1\n2100 menu 40006\n"), 0);
  EXPECT_EQ(all.outcome().exit, RunOutcome::Exit::End);
}

TEST(SkipMode, SkipKeyPassesWaitsUnlessAutoclick) {
  TestGame g;
  g.Script("", "textspeed 0\nあ@い\\\nclick\nend\n");
  // Ctrl goes down before the game starts at 505 and stays down, so the waits take no time at all
  // and the clock does not move on from the start.
  EXPECT_EQ(g.Run("0 keydown Left Ctrl\n3000 keyup Left Ctrl\n"), 0);
  EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::End);
  EXPECT_EQ(g.engine().platform.clock->NowMs(), kGameStartMs);

  // With autoclick, the wait ends only at its time: neither Ctrl nor a click ends it.
  TestGame a;
  a.Script("", "autoclick 400\nclick\nend\n");
  EXPECT_EQ(a.Run("0 keydown Left Ctrl\n600 click 1 1\n"), 0);
  // 505 + 400 = 905: the click at 600 would have ended a plain click wait 305 ms sooner.
  EXPECT_EQ(a.engine().platform.clock->NowMs(), kGameStartMs + 400);
}

TEST(AutoMode, AdvancesAfterItsTime) {
  struct Case {
    const char* name;
    int32_t time;
    std::string text;
    // A positive time is the wait itself, a negative one is multiplied by the characters: five of
    // them at 100 ms make 500, the closing @ not being counted.
    uint32_t waits;
  } cases[] = {
      {"milliseconds from the start of the wait", 700, "あいう@", 700},
      {"per character of the statement", -100, "あいうえお@", 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame g;
    g.Script("", "automode_time " + std::to_string(c.time) + "\nwait 100\ntextspeed 0\n" + c.text +
                     "\nend\n");
    EXPECT_EQ(g.Run("0 menu 40019\n"), 0);
    EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::End);
    // The script's own wait of 100 comes first, so the two cases end at 505 + 100 + 700 = 1305 and
    // 505 + 100 + 500 = 1105.
    EXPECT_EQ(g.engine().platform.clock->NowMs(), kGameStartMs + 100 + c.waits);
  }
}

TEST(AutoMode, WaitsForTheVoiceToEnd) {
  TestGame g;
  g.Write("v.wav", WavBytes(Sine(440, 1500, 0.3)));
  g.Script("", "automode_time 200\nwait 100\ntextspeed 0\ndwave 0,\"v.wav\"\nあ@\nend\n");
  EXPECT_EQ(g.Run("0 menu 40019\n"), 0);
  EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::End);
  // The voice of 1.5 s outlasts the 200 ms of auto mode.
  const uint32_t now = g.engine().platform.clock->NowMs();
  // The sound starts at about 605 and ends at about 2105. Auto mode alone would have gone on at
  // 805, and the upper bound keeps the wait from running long past the voice.
  EXPECT_GE(now, kGameStartMs + 100 + 1500);
  EXPECT_LT(now, kGameStartMs + 100 + 1600);
}

TEST(Traps, JumpOnAClickBetweenStatements) {
  struct Case {
    const char* name;
    std::string arm;
    std::string input;
    int32_t landed;  // %0 at the end: 7 when the trap jumped
  } cases[] = {
      {"trap on a left click", "trap *t", "1000 click 1 1\n", 7},
      {"trap ignores a right click", "trap *t", "1000 rclick 1 1\n", 0},
      {"r_trap on a right click", "r_trap *t", "1000 rclick 1 1\n", 7},
      {"r_trap ignores a left click", "r_trap *t", "1000 click 1 1\n", 0},
      {"lr_trap on a right click", "lr_trap *t", "1000 rclick 1 1\n", 7},
      {"trap off", "trap *t\ntrap off", "1000 click 1 1\n", 0},
      {"timertrap at its time", "timertrap *t,800", "", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestGame g;
    // The first end keeps the script from running into the label by itself, so %0 can become 7
    // only through a jump. The script starts at 505, which puts the input at 1000 inside the
    // delay.
    g.Script("", c.arm + "\ndelay 3000\nwait 10\nend\n*t\nmov %0,7\nend\n");
    EXPECT_EQ(g.Run(c.input), 0);
    EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::End);
    EXPECT_EQ(g.Num(0), c.landed);
  }
}

TEST(Traps, StoppedTrapJumpsAtResume) {
  TestGame g;
  g.Script("",
           "trap *t\ntrap stop\nwait 2000\nmov %1,1\ntrap resume\nmov %1,2\nend\n"
           "*t\nmov %0,7\nend\n");
  // The click arrives during the wait, while the trap is stopped. It is remembered, and resume
  // jumps before the next statement runs, so %1 keeps 1 and never gets 2.
  EXPECT_EQ(g.Run("1000 click 1 1\n"), 0);
  EXPECT_EQ(g.Num(0), 7);
  EXPECT_EQ(g.Num(1), 1);
}

TEST(ClickCommands, ReportWhereAndWhichButton) {
  TestGame g;
  g.Script("",
           "clickpos %1,%2\nlrclick\ngetret %3\nlrclick\ngetret %4\nclickclear\n"
           "mov %5,%1\nclickpos %5,%6\nend\n");
  // The inputs are used up in order, one per waiting command: clickpos, two lrclick, clickpos. A
  // right click gives 0 and a left click 1. %5 holds 30 before the last clickpos, so reading 9
  // proves that it was overwritten.
  EXPECT_EQ(g.Run("1000 click 30 40\n2000 rclick 5 5\n3000 click 5 5\n4000 click 9 8\n"), 0);
  EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::End);
  EXPECT_EQ(g.Num(1), 30);
  EXPECT_EQ(g.Num(2), 40);
  EXPECT_EQ(g.Num(3), 0);
  EXPECT_EQ(g.Num(4), 1);
  EXPECT_EQ(g.Num(5), 9);
  EXPECT_EQ(g.Num(6), 8);
}

TEST(ClickCommands, IsskipTellsTheMode) {
  TestGame g;
  g.Script("", "wait 100\nisskip %1\nwait 1000\nisskip %2\nskipoff\nisskip %3\nend\n");
  // The first menu item is chosen before the script starts, and isskip gives 1. The second comes
  // during the wait of 1000 and replaces that mode, giving 2; skipoff brings the answer back to 0.
  EXPECT_EQ(g.Run("0 menu 40006\n1000 menu 40019\n"), 0);
  EXPECT_EQ(g.Num(1), 1);
  EXPECT_EQ(g.Num(2), 2);
  EXPECT_EQ(g.Num(3), 0);
}

// One script that must fail. The name becomes part of the test's name, so it may hold only
// letters, digits and underscores, and no two cases may share one.
struct WaitFailure {
  const char* name;
  std::string start;
  const char* title;
  const char* message;
};

// GoogleTest finds this by argument-dependent lookup and prints the name of a failing case instead
// of the raw bytes of the struct.
void PrintTo(const WaitFailure& c, std::ostream* os) {
  *os << c.name;
}

class WaitFailures : public ::testing::TestWithParam<WaitFailure> {};

TEST_P(WaitFailures, EndInTheirBox) {
  const WaitFailure& c = GetParam();
  TestGame g;
  g.Script("", c.start + "\nend\n");
  // Run returns 1 when the script ends in an error box, against 0 for a normal or idle end. Title
  // and message are compared whole, so any change of wording or punctuation in the engine fails
  // here.
  EXPECT_EQ(g.Run(), 1);
  EXPECT_EQ(g.errorTitle(), c.title);
  EXPECT_EQ(g.errorMessage(), c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WaitFailures,
    ::testing::Values(
        WaitFailure{"ClickposFirst", "clickpos $1,%2", "構文エラー",
                    "clickposの第一引数は数字変数です。"},
        WaitFailure{"ClickposSecond", "clickpos %1,$2", "構文エラー",
                    "clickposの第ニ引数は数字変数です。"},
        WaitFailure{"Isskip", "isskip $1", "構文エラー", "isskipの引数は数字変数です。"},
        WaitFailure{"Ispage", "ispage 1", "構文エラー", "ispageの引数は数字変数です。"},
        WaitFailure{"TrapWord", "trap later", "エラー",
                    "trap命令のパラメータは、offもしくは*ラベル名もしくはstopもしくはresumeです。"},
        WaitFailure{
            "TimertrapWord", "timertrap 5", "エラー",
            "timertrap命令の第一パラメータは、offもしくは*ラベル名もしくはstopもしくはresumeで"
            "す。"},
        WaitFailure{"TrapValue", "lr_trap_value $1", "エラー",
                    "lr_trap_valueの引数は数字変数かoffです。"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace mavelt::test
