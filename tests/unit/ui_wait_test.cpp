// The one wait routine: what ends it, what wakes it and what abandons it, on an engine with the
// headless back end and no script.

#include <gtest/gtest.h>

#include <memory>

#include "audio/audio.h"
#include "audio/sound_thread.h"
#include "platform/posix/posix_files.h"
#include "test_game.h"
#include "text/click_wait.h"
#include "ui/wait.h"
#include "ui/window.h"

namespace mavelt::test {
namespace {

class WaitRoutine : public ::testing::Test {
 protected:
  void Start(const std::string& input = {}) {
    HeadlessOptions options;
    if (!input.empty()) {
      std::string error;
      ASSERT_TRUE(ParseInputScript(input, options.events, error)) << error;
    }
    host_ = std::make_unique<HeadlessPlatform>(files_, std::move(options));
    engine_ = std::make_unique<Engine>(host_->platform());
  }
  void SetUp() override { Start(); }
  Engine& engine() { return *engine_; }
  uint32_t Now() { return engine_->platform.clock->NowMs(); }

  PosixFiles files_{"/nonexistent-game"};
  std::unique_ptr<HeadlessPlatform> host_;
  std::unique_ptr<Engine> engine_;
};

// A long wait sleeps straight to its deadline instead of waking on a short period.
TEST_F(WaitRoutine, LongDeadlineIsOneSleep) {
  int passes = 0;
  WaitResult r = Wait(engine(), {.deadline = Now() + 60000, .done = [&](const Message*) {
                                   ++passes;
                                   return false;
                                 }});
  EXPECT_EQ(r, WaitResult::Completed);
  EXPECT_EQ(Now(), 60000u);
  EXPECT_LE(passes, 3);
}

// Timer 1 wakes a waiting wait only while its housekeeping has a channel to watch; missed ticks
// come as one, on the 30 ms grid of the timer's start.
TEST_F(WaitRoutine, TimerTicksWakeAWaitOnlyWhileASoundChannelPlays) {
  AudioProgramStart(engine());
  StartMainTimer(engine());
  std::vector<uint32_t> ticks;
  auto done = [&](const Message* m) {
    if (m && m->msg == Msg::Timer) ticks.push_back(Now());
    return false;
  };
  Wait(engine(), {.deadline = 1000, .done = done});
  EXPECT_TRUE(ticks.empty());
  // A 100 ms sound on channel 3, started at 1000: the tick after its end releases it.
  auto sound = std::make_shared<PcmSound>();
  sound->samples.assign(static_cast<size_t>(kDeviceRate / 10 * kDeviceChannels), 0);
  AudioOut& out = *engine().platform.audio;
  out.Load(3, sound);
  out.Play(3, false, 0);
  ChannelFlags& channel = engine().audio.shared->channels[3];
  channel.loaded = channel.playing = true;
  Wait(engine(), {.deadline = 2000, .done = done});
  EXPECT_EQ(ticks, (std::vector<uint32_t>{1000, 1020, 1050, 1080, 1110}));
  EXPECT_FALSE(channel.playing);
  EXPECT_EQ(Now(), 2000u);
}

// Input wakes the wait at its time; done sees the message that the pass dispatched.
TEST_F(WaitRoutine, DoneSeesEachDispatchedMessage) {
  Start("700 click 5 5\n");
  std::vector<Msg> seen;
  WaitResult r = Wait(engine(), {.deadline = 5000, .done = [&](const Message* m) {
                                   if (m) seen.push_back(m->msg);
                                   return m && m->msg == Msg::LButtonUp;
                                 }});
  EXPECT_EQ(r, WaitResult::Completed);
  EXPECT_EQ(Now(), 700u);
  EXPECT_EQ(seen, (std::vector<Msg>{Msg::MouseMove, Msg::LButtonDown, Msg::LButtonUp}));
  EXPECT_EQ(engine().window.leftClicked, 1);
}

// wakeIn names the moments the caller must look; the wait wakes exactly then and is not an idle
// wait headless, although no input is left.
TEST_F(WaitRoutine, WakeInWakesAtTheCallersMoments) {
  std::vector<uint32_t> looked;
  WaitResult r =
      Wait(engine(), {.done =
                          [&](const Message*) {
                            looked.push_back(Now());
                            return Now() >= 300;
                          },
                      .wakeIn = [&] { return 100 - static_cast<int32_t>(Now() % 100); }});
  EXPECT_EQ(r, WaitResult::Completed);
  EXPECT_EQ(looked, (std::vector<uint32_t>{0, 100, 200, 300}));
}

TEST_F(WaitRoutine, WithNothingToWakeItAndNoInputLeftTheHeadlessRunEndsIdle) {
  try {
    Wait(engine(), {.done = [](const Message*) { return false; }});
    FAIL() << "the wait returned";
  } catch (const StopRun& stop) {
    EXPECT_EQ(stop.reason, StopRun::Reason::Idle);
  }
}

// Each abandon flag ends a wait at once, set before it or by a message during it.
TEST_F(WaitRoutine, AbandonFlagsEndTheWait) {
  struct Case {
    const char* name;
    int32_t Window::*flag;
  };
  const Case cases[] = {{"reset", &Window::resetRequest},
                        {"load", &Window::gameLoaded},
                        {"rgosub", &Window::rgosubPending},
                        {"quit", &Window::quitting}};
  for (const Case& c : cases) {
    Start();
    engine().window.*c.flag = 1;
    EXPECT_EQ(WaitUntil(engine(), 1000), WaitResult::Abandoned) << c.name;
    EXPECT_EQ(Now(), 0u) << c.name;
    engine().window.*c.flag = 0;
    // Set while waiting, by what done ran at 400.
    WaitResult r = Wait(engine(), {.deadline = 1000,
                                   .done =
                                       [&](const Message*) {
                                         if (Now() >= 400) engine().window.*c.flag = 1;
                                         return false;
                                       },
                                   .wakeIn = [] { return 400; }});
    EXPECT_EQ(r, WaitResult::Abandoned) << c.name;
    EXPECT_EQ(Now(), 400u) << c.name;
  }
}

// A reset confirmed from the menu abandons the text waits, which report it to their caller.
TEST_F(WaitRoutine, MenuResetAbandonsClickAndTimedWaits) {
  const std::string reset = "1000 menu 40028\n";
  Start(reset);
  EXPECT_EQ(ClickWait(engine()), WaitResult::Abandoned);
  EXPECT_EQ(Now(), 1000u);
  Start(reset);
  EXPECT_EQ(TimedWait(engine(), 5000, false), WaitResult::Abandoned);
  EXPECT_EQ(Now(), 1000u);
  Start("1000 click 1 1\n");
  EXPECT_EQ(TimedWait(engine(), 5000, true), WaitResult::Completed);
  EXPECT_EQ(Now(), 1000u);
}

// Auto mode with a negative time waits that long per two-byte cell of the last statement.
TEST_F(WaitRoutine, AutoModeTimePerCellOfTheLastText) {
  engine().text.autoModeTime = -100;
  engine().text.lastTextCells = 20;
  engine().window.autoMode = 1;
  EXPECT_EQ(ClickWait(engine()), WaitResult::Completed);
  EXPECT_EQ(Now(), 2000u);
}

TEST(LastTextCells, CountsTheCellsOfTheLastDisplayText) {
  struct Case {
    const char* name;
    const char* define;
    const char* lines;
    int32_t cells;
  };
  const Case cases[] = {
      {"two-byte characters", "", "あいうえお\n", 5},
      {"letters and a wait take no cell", "", "あab、@\n", 2},
      {"the last statement counts", "", "あいうえお\nかき\n", 2},
      {"an English line pairs its letters", "english\n", ">Hello\n", 3},
  };
  for (const Case& c : cases) {
    TestGame g;
    g.Script(c.define, std::string(c.lines) + "end\n");
    g.Run("1000 click 1 1\n");
    ASSERT_EQ(g.outcome().exit, RunOutcome::Exit::End) << c.name << g.errorText();
    EXPECT_EQ(g.engine().text.lastTextCells, c.cells) << c.name;
  }
}

TEST_F(WaitRoutine, DroppedClicksDoNotEndTheNextWait) {
  Start("10 click 1 1\n10 char a\n20 key Space\n");
  engine().platform.clock->SleepMs(15);
  DropPendingClicks(engine());
  // The press and the move stay; the release and the character are gone.
  std::vector<Msg> left;
  Message m;
  while (engine().platform.host->Peek(m, true)) left.push_back(m.msg);
  EXPECT_EQ(left, (std::vector<Msg>{Msg::MouseMove, Msg::LButtonDown}));
}

}  // namespace
}  // namespace mavelt::test
