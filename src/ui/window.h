#pragma once

// The window record and the input and mode flags that the window procedure sets and the waits
// read, with the window procedure, the three message pumps and the key-state queries.

#include <cstdint>
#include <string>

#include "platform/menu_model.h"
#include "ui/default_menu.h"
#include "ui/ui_texts.h"

namespace mavelt {

struct Engine;
struct Message;

struct Window {
  Window() { BuildDefaultMenu(hMenu); }

  // Window record. `hMenu` is the menu bar model the platform draws.
  MenuModel hMenu;
  int32_t fullScreen = 0;
  int32_t lastMessage = 0;
  int32_t lastInputA = 0;
  int32_t lastInputB = 0;
  // The destroy sequence ran; the window is gone.
  bool destroyed = false;
  // The window was shown once (size, caption, menu and position set).
  bool shown = false;

  // Input and mode state.
  int32_t leftClicked = 0;
  int32_t rightClicked = 0;
  int32_t clickX = -1;
  int32_t clickY = -1;
  int32_t skipMode = 0;
  int32_t autoMode = 0;
  int32_t pageMode = 0;
  int32_t textSpeed = 1;
  int32_t waveOn = 1;
  int32_t cdOn = 1;
  int32_t readSkip = 1;
  int32_t autoClickOn = 0;
  int32_t resetRequest = 0;
  int32_t quitting = 0;
  // A saved game was loaded, or the right-click subroutine (`rgosub`) is to run: like
  // resetRequest and quitting, these abandon every wait (see ui/wait.h). The code that acts on
  // them clears them.
  int32_t gameLoaded = 0;
  int32_t rgosubPending = 0;
  int32_t menuHidden = 0;
  int32_t menuDeleted = 0;
  // `resetmenu` replaced the menu bar (it may do so once); `resetmenu` or `deletemenu` was
  // used, so the start-up font list is not built.
  int32_t menuReplaced = 0;
  int32_t fontListSkipped = 0;
  // The font items are still to be added to hMenu (see EnsureFontMenu).
  bool fontMenuPending = false;
  int32_t displaySwitching = 0;
  int32_t screenWidth = 640;
  int32_t screenHeight = 480;
  // A pointer file's picture is shown over the game screen (`mousecursor`); 0: the arrow.
  int32_t customCursor = 0;
  int32_t functionKeysCaptured = 0;
  int32_t enterKeyCaptured = 0;
  int32_t ctrlAltSkip = 0;
  uint8_t clickTrapArmed = 0;
  int32_t clickTrapVariable = 0;
  int32_t waveStopsOnClick = 0;
  int32_t currentFontItem = 40004;
  // Texts of the version box (Shift-JIS); the version string setting replaces both.
  std::string versionLine{ui_sjis::kDefaultVersionLine};
  std::string versionSecondLine{ui_sjis::kDefaultVersionSecondLine};
  // Set while a plug-in called by exec_dll runs or a movie plays.
  int32_t busy = 0;
  // Timer 1 is running; its next tick is due at nextTimerTick (Clock time).
  bool timerRunning = false;
  uint32_t nextTimerTick = 0;
};

// The window procedure: handles one message.
void WindowProcedure(Engine& engine, const Message& message);

// The three message pumps; each handles at most one message and returns 1 if it did.
int PumpSleepFirst(Engine& engine);
int PumpSleepIfIdle(Engine& engine);
int PumpNoSleep(Engine& engine);
// Takes one queued message, translates and dispatches it; false (nothing done) when none was
// queued. handled receives the message.
bool PumpMessage(Engine& engine, Message& handled);

// Timer 1 (kMainTimerPeriodMs) is kept here rather than by a platform timer. Like WM_TIMER it is
// a message that a pump takes only when the queue is empty and a tick has come, and missed
// ticks coalesce into one. The waits sleep through a tick that has nothing to do, so an idle
// wait wakes only for input and what it waits for itself.
void StartMainTimer(Engine& engine);
void StopMainTimer(Engine& engine);
// Milliseconds until the next tick that has work (AudioHousekeepingDue), or -1: when a waiting
// wait must wake for the timer.
int32_t MainTimerDueMs(Engine& engine);

// Asynchronous key state: 0x8000 while the key is held and the window has the focus, else 0.
int KeyState(Engine& engine, int virtual_key);
// Ctrl (with Alt too under `ctrlAltSkip`) is held while the window has the focus.
bool SkipKeyHeld(Engine& engine);

// Engine start's last step: gives the window the game's size, caption and menu bar, centres it
// and shows it.
void ShowMainWindow(Engine& engine);
// Close sequence (confirmation, then the destroy sequence) and destroy sequence.
void CloseSequence(Engine& engine);
void DestroySequence(Engine& engine);

}  // namespace mavelt
