#pragma once

// The window record and the input and mode flags that the window procedure sets and the waits
// read.

#include <cstdint>

namespace mavelt {

struct Engine;
struct Message;

struct Window {
  // Window record.
  int32_t fullScreen = 0;
  int32_t lastMessage = 0;
  int32_t lastInputA = 0;
  int32_t lastInputB = 0;
  bool destroyed = false;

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
  int32_t menuHidden = 0;
  int32_t menuDeleted = 0;
  int32_t displaySwitching = 0;
  int32_t screenWidth = 640;
  int32_t screenHeight = 480;
  int32_t functionKeysCaptured = 0;
  int32_t enterKeyCaptured = 0;
  int32_t ctrlAltSkip = 0;
  uint8_t clickTrapArmed = 0;
  int32_t clickTrapVariable = 0;
  int32_t waveStopsOnClick = 0;
  int32_t currentFontItem = 40004;
  // Timer 1 is running.
  bool timerRunning = false;
};

// The window procedure: handles one message.
void WindowProcedure(Engine& engine, const Message& message);

// The three message pumps; each handles at most one message and returns 1 if it did.
int PumpSleepFirst(Engine& engine);
int PumpSleepIfIdle(Engine& engine);
int PumpNoSleep(Engine& engine);

// Asynchronous key state (nonzero while held) and the skip key.
int KeyState(Engine& engine, int virtual_key);
bool SkipKeyHeld(Engine& engine);

// Close sequence (confirmation, then the destroy sequence) and destroy sequence.
void CloseSequence(Engine& engine);
void DestroySequence(Engine& engine);

}  // namespace mavelt
