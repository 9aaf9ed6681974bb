#pragma once

// Built-in command words: the vocabulary joined with the handlers of every subsystem's table,
// in a hash table that is looked up without allocating.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/vocabulary.h"

namespace mavelt {

struct Engine;

using CommandHandler = void (*)(Engine&);

struct CommandEntry {
  const char* word;
  CommandHandler handler;
};

// The command tables of the subsystem folders (each in its folder's commands.cpp).
std::span<const CommandEntry> CoreCommands();
std::span<const CommandEntry> DefineSettingCommands();
std::span<const CommandEntry> UiCommands();
std::span<const CommandEntry> TextCommands();
std::span<const CommandEntry> TextWindowCommands();
std::span<const CommandEntry> GraphicsCommands();
std::span<const CommandEntry> ImageCommands();
std::span<const CommandEntry> SpriteCommands();
std::span<const CommandEntry> AudioCommands();
std::span<const CommandEntry> StorageCommands();
std::span<const CommandEntry> PluginCommands();
std::span<const CommandEntry> DebugCommands();

struct BuiltinCommand {
  std::string word;
  Phase phase;
  CommandHandler handler;  // null: not available yet
  uint32_t hash = 0;       // WordHash(word)
};

// FNV-1a over the bytes of a word; the word reader computes it as it reads, one step a byte.
constexpr uint32_t kWordHashSeed = 2166136261u;
constexpr uint32_t WordHashStep(uint32_t h, unsigned char c) {
  return (h ^ c) * 16777619u;
}
// Byte comparison for short words, inline (a library call costs more than the words).
inline bool SameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}
constexpr uint32_t WordHash(std::string_view word) {
  uint32_t h = kWordHashSeed;
  for (char c : word) h = WordHashStep(h, static_cast<unsigned char>(c));
  return h;
}

class CommandDispatcher {
 public:
  CommandDispatcher();
  // The built-in word, or null.
  const BuiltinCommand* Find(std::string_view word) const { return Find(word, WordHash(word)); }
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
