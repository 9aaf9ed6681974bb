#pragma once

// The button wait: tracks the pointer over the button table (and over the buttons that the
// text-button and selection waits add after it), shows the hover look of the button under it,
// and ends with a code telling what the player did. btnwait, btnwait2, textbtnwait and
// selectbtnwait all run it; it waits through the one wait routine (ui/wait.h).

#include <cstdint>
#include <functional>

namespace mavelt {

struct Engine;

// Codes the wait ends with, besides a button's value.
constexpr int32_t kButtonClickElsewhere = 0;
constexpr int32_t kButtonRightClick = -1;
constexpr int32_t kButtonTimeout = -2;  // also the wheel turned away with `usewheel`
constexpr int32_t kButtonWheelTowards = -3;
constexpr int32_t kButtonAreaLeft = -4;
constexpr int32_t kButtonTimeoutWithWheel = -5;
constexpr int32_t kButtonEscape = -10;
constexpr int32_t kButtonSpace = -11;
constexpr int32_t kButtonPageUp = -12;
constexpr int32_t kButtonPageDown = -13;
constexpr int32_t kButtonEnter = -19;
constexpr int32_t kButtonTab = -20;
constexpr int32_t kButtonF1 = -21;  // F1 .. F12: -21 .. -32
constexpr int32_t kButtonCursorUp = -40;
constexpr int32_t kButtonCursorRight = -41;
constexpr int32_t kButtonCursorDown = -42;
constexpr int32_t kButtonCursorLeft = -43;
constexpr int32_t kButtonInsert = -50;
constexpr int32_t kButtonZ = -51;  // X -52, C -53
constexpr int32_t kButtonSkipChanged = -60;
constexpr int32_t kButtonAutoChanged = -61;

enum class ButtonWaitKind {
  Buttons,      // btnwait, btnwait2
  TextButtons,  // textbtnwait: skip and auto mode end it with 0
  Selection,    // selectbtnwait: the text window stays, skip mode is switched off
};

// Buttons of the text engine that the wait tests after the table's: the page's text buttons.
struct ExtraButtons {
  // Index of the button at (x, y), or -1.
  std::function<int32_t(int32_t x, int32_t y)> at{};
  // Draws button i in its hover look or its normal one.
  std::function<void(int32_t i, bool hovered)> draw{};
  // The value a click on button i returns.
  std::function<int32_t(int32_t i)> value{};
  // Some of them carry an extended-button string (the default string runs at the start).
  bool effectStrings = false;
  // The button shown hovered when the wait begins (from the wait before), or -1.
  int32_t initial = -1;
};

struct ButtonWaitRequest {
  ButtonWaitKind kind = ButtonWaitKind::Buttons;
  const ExtraButtons* extra = nullptr;
  // Draws the selection button of table entry i (in the hover colour when hovered).
  std::function<void(int32_t entry, bool hovered)> drawSelection{};
  // Text-button waits: auto mode and the automatic click end the wait with 0 once this says
  // their time since the wait's start (ms) has come.
  std::function<bool(int32_t elapsedMs)> autoAdvanceDue{};
  // Milliseconds from the start at which autoAdvanceDue should be asked again, or -1.
  std::function<int32_t(int32_t elapsedMs)> autoAdvanceWakeIn{};
};

struct ButtonWaitOutcome {
  int32_t result = kButtonClickElsewhere;
  // Ended by a click, the wheel, a right click or leaving the button area (a text-button wait
  // then clears the page).
  bool byInput = false;
  // A reset, a load, the right-click subroutine or quitting cut the wait short.
  bool abandoned = false;
  // The extra button under the pointer at the end, or -1.
  int32_t hoveredExtra = -1;
};

ButtonWaitOutcome ButtonWait(Engine& engine, const ButtonWaitRequest& request);

}  // namespace mavelt
