// The window procedure's input flags, the pumps, the key queries and the close sequence, driven
// through messages on an engine with the headless back end.

#include <gtest/gtest.h>

#include <memory>

#include "core/error_box.h"
#include "platform/posix/posix_files.h"
#include "test_game.h"
#include "ui/menu_commands.h"

namespace mavelt::test {
namespace {

// An engine with a headless host and no script: messages go straight to the window procedure.
class WindowInput : public ::testing::Test {
 protected:
  // Can be called again inside a test: each call makes a new host and engine, so no flag, queued
  // message or shown box carries over. The assertion returns only from Start, so after a script
  // that does not parse the test body goes on with the pair it had.
  void Start(const std::string& input = {}) {
    HeadlessOptions options;
    if (!input.empty()) {
      std::string error;
      ASSERT_TRUE(ParseInputScript(input, options.events, error)) << error;
    }
    engine_.reset();  // an engine never outlives its platform
    host_ = std::make_unique<HeadlessPlatform>(files_, std::move(options));
    engine_ = std::make_unique<Engine>(host_->platform());
  }
  void SetUp() override { Start(); }

  // Calls the window procedure directly and bypasses the queue. Messages that a handler posts wait
  // until PumpAll, and accelerator translation is not reached this way; tests of Alt+Enter must
  // Post and pump.
  void Send(Msg msg, uint32_t wParam = 0, int32_t lParam = 0) {
    WindowProcedure(*engine_, {msg, wParam, lParam});
  }
  void Click(Msg down, Msg up, int x, int y) {
    Send(down, 0, PackPoint(x, y));
    Send(up, 0, PackPoint(x, y));
  }
  // The pump returns 0 once the queue is empty, so this also runs messages that handlers post
  // while it loops.
  void PumpAll() {
    while (PumpNoSleep(*engine_)) {
    }
  }
  Window& w() { return engine_->window; }
  Engine& engine() { return *engine_; }
  HeadlessPlatform& host() { return *host_; }

  // Order matters: members are destroyed from last to first, so the engine goes before its host
  // and the host before the files it was built on.
  PosixFiles files_{"/nonexistent-game"};
  std::unique_ptr<HeadlessPlatform> host_;
  std::unique_ptr<Engine> engine_;
};

TEST_F(WindowInput, ClickPositionIsUnsetUntilTheFirstPressAndFollowsPressesNotMoves) {
  // -1 means no press yet; 0 would be a real coordinate.
  EXPECT_EQ(w().clickX, -1);
  EXPECT_EQ(w().clickY, -1);
  Send(Msg::MouseMove, 0, PackPoint(30, 40));
  EXPECT_EQ(w().lastInputA, 30);
  EXPECT_EQ(w().lastInputB, 40);
  EXPECT_EQ(w().clickX, -1);
  Send(Msg::RButtonDown, 0, PackPoint(7, 9));
  EXPECT_EQ(w().clickX, 7);
  EXPECT_EQ(w().clickY, 9);
  EXPECT_EQ(w().rightClicked, 0);  // a press is not a click
  Send(Msg::RButtonUp, 0, PackPoint(8, 10));
  EXPECT_EQ(w().rightClicked, 1);
  EXPECT_EQ(w().leftClicked, 0);
  // The release moves the position as well: pressed at x 7, released at x 8, and 8 remains. Only
  // plain moves leave it alone.
  EXPECT_EQ(w().clickX, 8);
}

TEST_F(WindowInput, ReleaseWhileSkipOrAutoOnlyEndsTheMode) {
  struct Case {
    const char* name;
    int32_t Window::*mode;
    Msg down, up;
    int32_t Window::*flag;
  };
  // Each row names the mode to switch on and the flag that the same button would normally set, so
  // one loop covers both modes with both buttons.
  const Case cases[] = {
      {"skip/left", &Window::skipMode, Msg::LButtonDown, Msg::LButtonUp, &Window::leftClicked},
      {"auto/left", &Window::autoMode, Msg::LButtonDown, Msg::LButtonUp, &Window::leftClicked},
      {"skip/right", &Window::skipMode, Msg::RButtonDown, Msg::RButtonUp, &Window::rightClicked},
      {"auto/right", &Window::autoMode, Msg::RButtonDown, Msg::RButtonUp, &Window::rightClicked},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start();
    w().*c.mode = 1;
    w().clickTrapArmed = 1;
    w().clickTrapVariable = 5;
    Click(c.down, c.up, 10, 20);
    EXPECT_EQ(w().skipMode, 0);
    EXPECT_EQ(w().autoMode, 0);
    EXPECT_EQ(w().*c.flag, 0) << "the click that ends the mode is not counted";
    EXPECT_EQ(w().clickTrapArmed, 1) << "nor does it spring the trap";
    // The same click again, now with no mode on, shows that the first one was dropped because of
    // the mode and not because of its button or place.
    Click(c.down, c.up, 10, 20);
    EXPECT_EQ(w().*c.flag, 1) << "the next click counts";
  }
}

TEST_F(WindowInput, ClickTrapWritesTheButtonAndDisarms) {
  w().clickTrapArmed = 1;
  w().clickTrapVariable = 12;
  Click(Msg::RButtonDown, Msg::RButtonUp, 1, 1);
  // The right button writes -1 and the left one 1, so a script can tell them apart by sign.
  EXPECT_EQ(engine().vars.numeric[12], -1);
  EXPECT_EQ(w().clickTrapArmed, 0);
  // The trap works once, so it must be armed again for each click; the variable number 12 stays
  // set.
  w().clickTrapArmed = 1;
  Click(Msg::LButtonDown, Msg::LButtonUp, 1, 1);
  EXPECT_EQ(engine().vars.numeric[12], 1);
  // A trap variable out of range is ignored, not written.
  w().clickTrapArmed = 1;
  w().clickTrapVariable = kVariableCount;
  Click(Msg::LButtonDown, Msg::LButtonUp, 1, 1);
  // The trap is used up even though nothing could be written.
  EXPECT_EQ(w().clickTrapArmed, 0);
}

TEST_F(WindowInput, TypedCharactersEndSkipAndSpaceOrUncapturedEnterClick) {
  struct Case {
    uint32_t ch;
    int32_t enterCaptured;
    int32_t clicked;
  };
  // Columns are the character, whether Enter is captured, and the clicks expected. Capturing
  // affects only Enter (13): space clicks in both states, and other characters, including a byte
  // above ASCII, end skip without a click.
  const Case cases[] = {{' ', 0, 1}, {' ', 1, 1}, {13, 0, 1},
                        {13, 1, 0},  {'a', 0, 0}, {0x82, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "char " << c.ch << " captured " << c.enterCaptured);
    Start();
    w().skipMode = 1;
    w().enterKeyCaptured = c.enterCaptured;
    Send(Msg::Char, c.ch);
    EXPECT_EQ(w().skipMode, 0);
    EXPECT_EQ(w().leftClicked, c.clicked);
    EXPECT_EQ(w().lastInputA, static_cast<int32_t>(c.ch));
  }
}

TEST_F(WindowInput, TypingNEndsAndRestartsSkip) {
  w().skipMode = 1;
  Send(Msg::Char, 'n');
  // Ending skip is immediate, while the restart waits in the queue. Checking before the pump keeps
  // the two steps apart; after it, skip would be on again and the first step would go unseen.
  EXPECT_EQ(w().skipMode, 0);
  PumpAll();
  EXPECT_EQ(w().skipMode, 1);
  // With read-only skipping and a read-flag table, skip starts only on a read statement.
  engine().interp.readFlags.assign(4, 0);
  // Position 9 is looked up as bit 9 % 8 = 1 of element 9 / 8 = 1, which is still 0 here, so the
  // statement counts as unread.
  engine().interp.position = 9;
  Send(Msg::Char, 'n');
  PumpAll();
  EXPECT_EQ(w().skipMode, 0);
  // Sets exactly the bit for position 9, after which the same key starts skip.
  engine().interp.readFlags[1] = 1 << 1;
  Send(Msg::Char, 'n');
  PumpAll();
  EXPECT_EQ(w().skipMode, 1);
}

TEST_F(WindowInput, WheelAndEditControlWords) {
  // The wheel distance sits in the upper 16 bits and is signed: -120 becomes 0xFF880000, and
  // reading it without sign extension would give 65416.
  Send(Msg::MouseWheel, static_cast<uint32_t>(-120) << 16);
  EXPECT_EQ(w().lastInputA, -120);
  // The two parameters differ, so the next check proves that lastInputA comes from lParam and not
  // from wParam.
  Send(Msg::Command, 1, 0x0300);
  EXPECT_EQ(w().lastInputA, 0x0300);
  EXPECT_EQ(w().lastMessage, static_cast<int32_t>(Msg::Command));
}

TEST_F(WindowInput, PumpsHandleOneMessageAndTranslateAltEnter) {
  EXPECT_EQ(PumpNoSleep(engine()), 0);
  host().Post({Msg::Char, ' ', 0});
  host().Post({Msg::Char, 'x', 0});
  // Two messages are queued, but each pump call takes one: 'x' must still be waiting for the
  // second call.
  EXPECT_EQ(PumpSleepFirst(engine()), 1);
  EXPECT_EQ(w().lastInputA, ' ');
  EXPECT_EQ(PumpSleepIfIdle(engine()), 1);
  EXPECT_EQ(w().lastInputA, 'x');
  EXPECT_EQ(PumpSleepIfIdle(engine()), 0);
  // Enter without Alt is no accelerator; Alt+Enter arrives as a system key press and the
  // accelerator turns it into the toggle.
  host().Post({Msg::KeyDown, vk::kReturn, 0});
  PumpAll();
  // Still 0 after the queue has drained, so a plain Enter left no toggle behind.
  EXPECT_EQ(w().fullScreen, 0);
  host().Post({Msg::SysKeyDown, vk::kReturn, 0});
  PumpAll();
  EXPECT_EQ(w().fullScreen, 1);
  EXPECT_TRUE(host().fullScreen());
}

TEST_F(WindowInput, SkipKeyNeedsCtrlAndUnderCtrlAltAlsoAlt) {
  struct Case {
    const char* keys;
    int32_t ctrlAlt;
    bool held;
  };
  // The fourth and fifth rows differ only in Alt: with ctrlAltSkip set, Ctrl alone is not enough.
  // The third shows that Alt alone never stands in for Ctrl.
  const Case cases[] = {
      {"", 0, false},
      {"0 keydown Left Ctrl\n", 0, true},
      {"0 keydown Left Alt\n", 0, false},
      {"0 keydown Left Ctrl\n", 1, false},
      {"0 keydown Left Ctrl\n0 keydown Left Alt\n", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    Start(c.keys);
    w().ctrlAltSkip = c.ctrlAlt;
    EXPECT_EQ(SkipKeyHeld(engine()), c.held);
  }
  Start("0 keydown Left Ctrl\n0 down 3 3\n");
  // A held key reads as 0x8000, the high bit of a 16-bit state, and a key that is up as 0. Mouse
  // buttons answer through the same query.
  EXPECT_EQ(KeyState(engine(), vk::kControl), 0x8000);
  EXPECT_EQ(KeyState(engine(), vk::kLButton), 0x8000);
  EXPECT_EQ(KeyState(engine(), vk::kShift), 0);
}

TEST_F(WindowInput, FullScreenMenuHotZone) {
  Send(Msg::Command, kCmdFullScreen);
  ASSERT_EQ(w().fullScreen, 1);
  // Entering full screen hides the bar first; it shows again only when the posted probe is pumped,
  // so these checks must come before PumpAll.
  EXPECT_EQ(w().menuHidden, 1);
  EXPECT_EQ(host().menu(), nullptr);
  PumpAll();  // the probe posted at (0, 1) shows the bar
  EXPECT_EQ(w().menuHidden, 0);
  EXPECT_EQ(host().menu(), &w().hMenu);
  // The hot zone is rows 0 to kMenuHotZoneRows - 1. This is the first row outside it, and the next
  // move tests the last row inside.
  Send(Msg::MouseMove, 0, PackPoint(100, kMenuHotZoneRows));
  EXPECT_EQ(w().menuHidden, 1);
  EXPECT_EQ(host().menu(), nullptr);
  Send(Msg::MouseMove, 0, PackPoint(100, kMenuHotZoneRows - 1));
  EXPECT_EQ(w().menuHidden, 0);
  EXPECT_NE(host().menu(), nullptr);
  // Hides the bar again; otherwise the Alt release below would have nothing to bring back.
  Send(Msg::MouseMove, 0, PackPoint(100, 300));
  // Releasing Alt brings it back too.
  Send(Msg::SysKeyUp, vk::kMenu);
  EXPECT_EQ(w().menuHidden, 0);
  EXPECT_NE(host().menu(), nullptr);

  // Back to window mode: the bar is attached and the window stays where the host puts it
  // back (centring it would move a window that the player placed).
  int centred = host().centred();
  // The count was saved just before, so any centring done by the switch itself would show as a
  // difference.
  Send(Msg::Command, kCmdWindowMode);
  EXPECT_EQ(w().fullScreen, 0);
  EXPECT_FALSE(host().fullScreen());
  EXPECT_NE(host().menu(), nullptr);
  EXPECT_EQ(host().centred(), centred);
  // In window mode the top rows change nothing.
  Send(Msg::MouseMove, 0, PackPoint(0, 300));
  // Row 300 hides the bar in full screen, so its presence here shows that the zone is ignored in
  // window mode.
  EXPECT_NE(host().menu(), nullptr);
}

TEST_F(WindowInput, DeletedMenuNeverShowsInFullScreen) {
  // Set before the switch so that every way of showing the bar is tried against it: the probe, a
  // move in the top row and the release of Alt.
  w().menuDeleted = 1;
  Send(Msg::Command, kCmdFullScreen);
  PumpAll();
  Send(Msg::MouseMove, 0, PackPoint(5, 0));
  Send(Msg::SysKeyUp, vk::kMenu);
  EXPECT_EQ(host().menu(), nullptr);
}

TEST_F(WindowInput, AltEnterTogglesUnlessTheCaptionBeginsWithZen4) {
  Send(Msg::Command, kCmdToggleFullScreen);
  PumpAll();
  EXPECT_EQ(w().fullScreen, 1);
  // The two menu entries act as a pair: exactly one is checked, and it follows the mode.
  EXPECT_TRUE(w().hMenu.IsChecked(kCmdFullScreen));
  EXPECT_FALSE(w().hMenu.IsChecked(kCmdWindowMode));
  Send(Msg::Command, kCmdToggleFullScreen);
  PumpAll();
  EXPECT_EQ(w().fullScreen, 0);
  EXPECT_TRUE(w().hMenu.IsChecked(kCmdWindowMode));
  // Starts from window mode, so a toggle that still worked would leave fullScreen at 1.
  engine().settings.caption = "ZEN4 game";
  Send(Msg::Command, kCmdToggleFullScreen);
  PumpAll();
  EXPECT_EQ(w().fullScreen, 0);
}

TEST_F(WindowInput, RestoredFromTheTaskBarEntersFullScreenAgain) {
  Send(Msg::Command, kCmdFullScreen);
  PumpAll();
  // Changes the host only. The window's own flag stays 1 until the Size message arrives, which
  // clears it and leaves the return to full screen to the queue.
  host().SetFullScreen(false);  // the system dropped it while minimised
  Send(Msg::Size, 0);
  EXPECT_EQ(w().fullScreen, 0);
  PumpAll();
  EXPECT_EQ(w().fullScreen, 1);
  EXPECT_TRUE(host().fullScreen());
}

TEST_F(WindowInput, DisplayChangeCentresOnlyAStableWindowOnAWideDesktop) {
  struct Case {
    int32_t fullScreen, switching, desktopWidth;
    int centred;
  };
  // Each later row changes one condition of the first: a desktop only 640 wide, a switch in
  // progress, full screen. A new host per row starts the centring count at 0.
  const Case cases[] = {{0, 0, 1280, 1}, {0, 0, 640, 0}, {0, 1, 1280, 0}, {1, 0, 1280, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fullScreen << c.switching << " " << c.desktopWidth);
    Start();
    w().fullScreen = c.fullScreen;
    w().displaySwitching = c.switching;
    Send(Msg::DisplayChange, 0, PackPoint(c.desktopWidth, 1024));
    EXPECT_EQ(host().centred(), c.centred);
  }
}

TEST_F(WindowInput, DeclinedCloseKeepsEverythingAndConfirmedCloseEnds) {
  // Answers are used in order: the first box gets no, the second yes.
  Start("0 answer no\n0 answer yes\n");
  w().timerRunning = true;
  w().skipMode = 1;
  Send(Msg::Close);
  ASSERT_EQ(host().shownBoxes().size(), 1u);
  EXPECT_EQ(Utf8(host().shownBoxes()[0].text), "終了しますか？");
  EXPECT_EQ(Utf8(host().shownBoxes()[0].title), "終了確認");
  EXPECT_EQ(host().shownBoxes()[0].buttons, MessageBoxButtons::YesNo);
  EXPECT_TRUE(w().timerRunning);
  EXPECT_EQ(w().quitting, 0);
  EXPECT_EQ(w().skipMode, 1);
  EXPECT_FALSE(w().destroyed);
  // A confirmed close leaves by exception, so the flags checked below must be set before the
  // throw.
  EXPECT_THROW(Send(Msg::Close), ProgramEnd);
  EXPECT_EQ(w().quitting, 1);
  EXPECT_EQ(w().skipMode, 0);
  // The window is destroyed at the top of the run, once the stack has unwound.
  EXPECT_FALSE(w().destroyed);
  EXPECT_FALSE(w().timerRunning);
}

TEST_F(WindowInput, QuitCommandAsksThroughTheCloseMessage) {
  Start("0 answer no\n");
  // The command only queues a close, so no box is up until the pump. The scripted no matters: a
  // yes would throw ProgramEnd out of PumpAll.
  Send(Msg::Command, kCmdQuit);
  EXPECT_TRUE(host().shownBoxes().empty());
  PumpAll();
  EXPECT_EQ(host().shownBoxes().size(), 1u);
}

TEST(WindowGame, EngineStartShowsTheCentredWindowWithItsMenu) {
  TestGame g;
  // The first script line selects the 800-pixel mode, which the frame width below confirms.
  g.Write("0.txt", Sjis(";mode800\n*define\ngame\n*start\nend\n"));
  g.Run();
  EXPECT_EQ(g.outcome().exit, RunOutcome::Exit::End);
  EXPECT_EQ(g.host().centred(), 1);
  EXPECT_EQ(g.host().frameWidth(), 800);
  // The destroy sequence takes the menu bar away with the window.
  EXPECT_EQ(g.host().menu(), nullptr);
}

}  // namespace
}  // namespace mavelt::test
