#pragma once

// Interpreter state: script position, call stack, phase and the flags the executor reads.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/limits.h"
#include "core/script.h"

namespace mavelt {

struct CallStack {
  std::array<int32_t, kCallStackSize> entries{};
  int32_t count = 0;

  bool full() const { return count >= kCallStackSize; }
  // Pushes when there is room; false, with nothing pushed, when the stack is full. Callers
  // that report an overflow check the result or full() first.
  bool Push(int32_t value) {
    if (count >= kCallStackSize) return false;
    entries[count++] = value;
    return true;
  }
};

class Serializer;
// The depth, then the return positions oldest first. A depth beyond the stack marks the record
// damaged and reads as an empty stack.
void Sync(Serializer& s, CallStack& stack);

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

struct Engine;
struct BuiltinCommand;

// The command word found at a script position, so that a statement run again skips reading
// and looking up its word. Valid while the script and the user command list are unchanged.
// The busy guard looks at the clock after every kBusyCheckInterval statements' worth of work
// and stops the run after kBusyWorkLimit with the clock standing (16.7 million statements).
constexpr uint64_t kBusyCheckInterval = uint64_t{1} << 16;
constexpr uint64_t kBusyWorkLimit = kBusyCheckInterval * 256;

constexpr int kCachedWordLength = 23;
constexpr size_t kCommandCacheSize = 2048;  // direct-mapped by position; a power of two
struct CommandCacheEntry {
  int32_t position = -1;
  int32_t end = 0;  // behind the word and its blanks
  uint32_t hash = 0;
  uint32_t userCount = 0;  // user commands defined when the entry was made
  const BuiltinCommand* command = nullptr;
  uint8_t length = 0;
  char word[kCachedWordLength + 1] = {};
};

// A label reference `*name` at a script position: where it ends and which label it names.
constexpr size_t kLabelReferenceCacheSize = 1024;  // direct-mapped by position; a power of two
struct LabelReferenceCacheEntry {
  int32_t position = -1;  // of the name, behind the `*`
  int32_t end = 0;        // behind the name and its blanks
  uint32_t hash = 0;
  int32_t label = -1;
  uint8_t length = 0;
  char word[kCachedWordLength + 1] = {};
};

// Receives one line for each variable access the readers make (the debug window's log).
using VariableAccessHook = void (*)(Engine& engine, std::string_view line);
// The debug window's hooks of the executor: the command word about to run (in engine.word),
// and the end of a command statement (the step-execution box).
using CommandHook = void (*)(Engine& engine);

// One item of an expression being read: a number, an operator or a parenthesis.
struct ExpressionItem {
  enum class Kind : uint8_t { Number, Operator, Parenthesis };
  Kind kind;
  char op;  // + - * / % for operators, ( ) for parentheses
  int32_t value;
};

// The interpreter's caches and work areas, kept apart from its saved state.
struct InterpreterCaches {
  // Work areas of the expression reader, used as stacks by nested reads so that reading an
  // expression allocates nothing once they have grown.
  std::vector<ExpressionItem> exprItems;
  std::vector<ExpressionItem> exprPostfix;
  std::vector<int32_t> exprStack;
  std::vector<CommandCacheEntry> commandCache;
  std::vector<LabelReferenceCacheEntry> labelReferenceCache;
  // Scratch text of the label reader when a label comes from a string.
  std::string labelScratch;
  // One flag per label of the table: already in the label log (spares the search per jump).
  std::vector<uint8_t> labelLogged;
};

struct Interpreter {
  Script script;
  // Some script file was found; a folder without one gets no settings or logs written.
  bool scriptFound = false;
  int32_t position = 0;
  // Set by the script checker, which walks the arguments with these readers but without a run's
  // values: the readers then refuse only what the text itself makes wrong, never a value.
  bool checking = false;
  // The element an array reference names while checking (no array is looked up then).
  int32_t uncheckedElement = 0;
  CallStack callStack;
  int32_t phase = 0;  // 1 in the definition phase, 0 in the game phase
  int32_t defineFinished = 0;
  int32_t restartRequest = 0;
  int32_t rmenuResetPending = 0;
  // `systemcall` is running a system function (RightClickAction reads it).
  int32_t inSystemcall = 0;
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
  // The busy guard: the work done since the clock was last seen to move, counted in simple
  // statements (costly ones count as many). When it reaches kBusyWorkLimit the script never
  // waits (headless time moves only while the engine waits) and the run stops as busy. A real
  // clock always moves. Kept across `definereset`, whose restarts count as work too.
  uint64_t busyWork = 0;
  uint64_t busyNextLook = kBusyCheckInterval;
  // Tests lower it to see costly loops end without running the whole limit.
  uint64_t busyWorkLimit = kBusyWorkLimit;
  uint32_t busyClockSeen = 0;
  // Label log: every label passed or jumped to (lower case).
  std::vector<std::string> labelLog;
  // File log: picture files loaded while filelog is on.
  std::vector<std::string> fileLog;

  // Null unless the debug window listens.
  VariableAccessHook variableAccessHook = nullptr;
  CommandHook commandHook = nullptr;
  CommandHook afterCommandHook = nullptr;
  // Depth of nested operands, brackets and parentheses being read.
  int32_t nesting = 0;
  // Never saved: rebuilt from the script as it runs.
  InterpreterCaches cache;

  // Random generator state (seeded at every engine start).
  uint32_t randomState = 0;
  // The result of the last command that reports one, read by getret.
  int32_t lastResult = 0;
  std::string lastResultText;

  // Set by the right-click action when it called the rgosub routine from inside a text wait;
  // return then runs that wait again (waitKind 0 after `@`, 1 after `\`).
  int32_t waitInterrupted = 0;
  int32_t waitKind = 0;
  // rgosub: the right-click routine and the right-click mode (2 = call the routine).
  std::string rgosubLabel;
  int32_t rightClickMode = 0;
};

// Engine start for the interpreter's tables: user commands, arrays, aliases, limits, logs,
// random seed.
void InterpreterEngineStart(Engine& engine);

}  // namespace mavelt
