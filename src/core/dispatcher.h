#pragma once

// Built-in command words: the vocabulary joined with the handlers of every subsystem's table,
// in a hash table that is looked up without allocating.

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
};

class CommandDispatcher {
 public:
  CommandDispatcher();
  // The built-in word, or null.
  const BuiltinCommand* Find(std::string_view word) const;
  // Words that a table gives a handler for but the vocabulary lacks (a build fault; tested).
  const std::vector<std::string>& UnknownHandlerWords() const { return unknown_; }

 private:
  void Add(std::string_view word, Phase phase);
  static uint32_t Hash(std::string_view word);
  std::vector<BuiltinCommand> commands_;
  std::vector<int32_t> slots_;  // power-of-two open addressing, -1 empty
  std::vector<std::string> unknown_;
};

// Dispatches a command whose word has been read (engine.word), in the current phase.
void DispatchCommand(Engine& engine);

}  // namespace mavelt
