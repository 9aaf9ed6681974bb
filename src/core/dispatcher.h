#pragma once

// Built-in command words: the vocabulary joined with the handlers of every subsystem's table,
// in a hash table that is looked up without allocating.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/chars.h"
#include "core/vocabulary.h"

namespace mavelt {

struct Engine;

using CommandHandler = void (*)(Engine&);

struct CommandEntry {
  const char* word;
  CommandHandler handler;
};

// A folder's command table: each folder lists its words and handlers in its commands.cpp.
// The list of every folder's table is kept above all folders (registry/command_tables.h).
using CommandTable = std::span<const CommandEntry>;

struct BuiltinCommand {
  std::string word;
  Phase phase;
  CommandHandler handler;  // null: not available yet
  uint32_t hash = 0;       // FnvHash(word)
};

// Byte comparison for short words, inline (a library call costs more than the words).
inline bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

class CommandDispatcher {
 public:
  // The vocabulary, with the handlers of the tables joined to their words.
  explicit CommandDispatcher(std::span<const CommandTable> tables);
  // The built-in word, or null.
  const BuiltinCommand* Find(std::string_view word) const { return Find(word, FnvHash(word)); }
  // The same with the word's hash already known (the word reader's).
  const BuiltinCommand* Find(std::string_view word, uint32_t hash) const {
    for (uint32_t i = SlotOf(hash);; i = (i + 1) & kSlotMask) {
      const Slot& slot = slots_[i];
      if (slot.index < 0) return nullptr;
      if (slot.hash == hash && SameWord(commands_[slot.index].word, word)) {
        return &commands_[slot.index];
      }
    }
  }
  // Words that a table gives a handler for but the vocabulary lacks (a build fault; tested).
  const std::vector<std::string>& UnknownHandlerWords() const { return unknown_; }

 private:
  static constexpr int kSlotBits = 11;
  static constexpr uint32_t kGoldenRatio32 = 2654435769u;  // 2^32 / phi
  static constexpr uint32_t kSlotCount = 1u << kSlotBits;  // four times the vocabulary's size
  static constexpr uint32_t kSlotMask = kSlotCount - 1;
  // The high bits of a multiplicative mix of the hash.
  static constexpr uint32_t SlotOf(uint32_t hash) {
    return (hash * kGoldenRatio32) >> (32 - kSlotBits);
  }
  struct Slot {
    uint32_t hash = 0;
    int32_t index = -1;  // into commands_, -1 empty
  };
  void Add(std::string_view word, Phase phase);
  std::vector<BuiltinCommand> commands_;
  std::vector<Slot> slots_;  // open addressing
  std::vector<std::string> unknown_;
};

// Dispatches a command whose word has been read (engine.word), in the current phase.
void DispatchCommand(Engine& engine);
// The built-in command that DispatchCommand would look up for engine.word, or null when a user
// command takes the word or no built-in word matches.
const BuiltinCommand* ResolveBuiltin(Engine& engine);
// Runs a resolved built-in command exactly as DispatchCommand would.
void RunBuiltin(Engine& engine, const BuiltinCommand* command);
// A resolved command whose handler runs straight away in the phase (1 definition, 0 game);
// otherwise DispatchCommand gives the error box or the voice shortcut.
inline bool RunsDirectly(const BuiltinCommand* command, int32_t phase) {
  return command->handler &&
         (command->phase == Phase::Both || (command->phase == Phase::Define) == (phase == 1));
}

}  // namespace mavelt
