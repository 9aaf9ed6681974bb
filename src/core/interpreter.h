#pragma once

// Interpreter state: script position, call stack, phase and the flags the executor reads.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/limits.h"
#include "core/script.h"

namespace mavelt {

struct CallStack {
  std::array<int32_t, kCallStackSize> entries{};
  int32_t count = 0;

  bool full() const { return count >= kCallStackSize; }
  // Pushes without the overflow test; callers that must test do so first. Never overruns.
  bool Push(int32_t value) {
    if (count >= kCallStackSize) return false;
    entries[count++] = value;
    return true;
  }
};

// Click and timer traps.
struct TrapState {
  std::string clickLabel;
  std::string timerLabel;
  int32_t timerTrap = 0;
  int32_t lrTrap = 0;
  int32_t rTrap = 0;
  int32_t trap2 = 0;
  int32_t clickState = 0;
  int32_t timerState = 0;
  uint32_t timerDeadline = 0;
};

// Display-text modes switched on by the definition block.
struct TextModes {
  int32_t pretextgosub = 0;
  std::string pretextgosubLabel;
  int32_t zenkakko = 0;
  int32_t english = 0;
  int32_t textgosub = 0;
  int32_t pagetag = 0;
  int32_t linepage = 0;
  int32_t linepage2 = 0;
  int32_t linepage2Lines = 0;
};

struct Interpreter {
  Script script;
  int32_t position = 0;
  CallStack callStack;
  int32_t phase = 0;  // 1 in the definition phase, 0 in the game phase
  int32_t defineFinished = 0;
  int32_t restartRequest = 0;
  int32_t rmenuResetPending = 0;
  int32_t savePointTaken = 0;
  // Names given to defsub, lower case, in definition order.
  std::vector<std::string> userCommands;
  TrapState traps;
  TextModes modes;
  // One bit per script position once kidokuskip made it; empty before.
  std::vector<uint8_t> readFlags;
  // Statements left before the run stops as a timeout; 0 means no limit. Lets fuzzers and
  // tests end scripts that loop without ever waiting.
  uint64_t statementBudget = 0;
  // Label log: every label passed or jumped to (lower case).
  std::vector<std::string> labelLog;
};

}  // namespace mavelt
