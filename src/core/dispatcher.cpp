#include "core/dispatcher.h"

#include "core/engine.h"
#include "core/error_box.h"
#include "core/executor.h"
#include "core/messages.h"
#include "core/reader.h"
#include "core/startup.h"

namespace mavelt {

namespace {

constexpr size_t kSlotCount = 2048;  // comfortably above the vocabulary's size

}  // namespace

uint32_t CommandDispatcher::Hash(std::string_view word) {
  uint32_t h = 2166136261u;
  for (char c : word) h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
  return h;
}

CommandDispatcher::CommandDispatcher() : slots_(kSlotCount, -1) {
  for (const VocabularyWord& w : Vocabulary()) Add(w.word, w.phase);
  for (auto table :
       {CoreCommands(), DefineSettingCommands(), UiCommands(), TextCommands(), GraphicsCommands(),
        ImageCommands(), SpriteCommands(), AudioCommands(), StorageCommands(), PluginCommands(), DebugCommands()}) {
    for (const CommandEntry& e : table) {
      auto* found = const_cast<BuiltinCommand*>(Find(e.word));
      if (found) {
        found->handler = e.handler;
      } else {
        unknown_.emplace_back(e.word);
      }
    }
  }
}

void CommandDispatcher::Add(std::string_view word, Phase phase) {
  uint32_t i = Hash(word) & (kSlotCount - 1);
  while (slots_[i] >= 0) i = (i + 1) & (kSlotCount - 1);
  slots_[i] = static_cast<int32_t>(commands_.size());
  commands_.push_back({std::string(word), phase, nullptr});
}

const BuiltinCommand* CommandDispatcher::Find(std::string_view word) const {
  uint32_t i = Hash(word) & (kSlotCount - 1);
  while (slots_[i] >= 0) {
    const BuiltinCommand& c = commands_[slots_[i]];
    if (c.word == word) return &c;
    i = (i + 1) & (kSlotCount - 1);
  }
  return nullptr;
}

namespace {

// Voice shortcuts of the game phase: vNAME, dvNAME and mvNAME.
bool TryVoiceShortcut(Engine& engine, std::string_view word) {
  if (word.size() >= 1 && word[0] == 'v') {
    PlayVoiceShortcut(engine, "voice\\" + std::string(word.substr(1)) + ".wav",
                      VoiceShortcut::Voice);
    return true;
  }
  if (word.size() >= 2 && word[0] == 'd' && word[1] == 'v') {
    PlayVoiceShortcut(engine, "voice\\" + std::string(word.substr(2)) + ".wav",
                      VoiceShortcut::SecondVoice);
    return true;
  }
  if (word.size() >= 2 && word[0] == 'm' && word[1] == 'v') {
    PlayVoiceShortcut(engine, "voice\\" + std::string(word.substr(2)) + ".mp3", VoiceShortcut::Mp3);
    return true;
  }
  return false;
}

}  // namespace

void DispatchCommand(Engine& engine) {
  Interpreter& in = engine.interp;
  if (in.rmenuResetPending) {
    GameReset(engine);
    return;
  }
  std::string_view full(engine.word, engine.wordLength);
  std::string_view word = full;
  bool forceBuiltin = false;
  if (!word.empty() && word[0] == '_') {
    word.remove_prefix(1);
    forceBuiltin = true;
  }
  if (!forceBuiltin) {
    for (const std::string& name : in.userCommands) {
      if (name == word) {
        if (in.callStack.full())
          ReportFatalError(engine, text_sjis::kTitleStack, text_sjis::kMsgDefsubOverflow);
        in.callStack.Push(in.position);
        JumpToLabel(engine, name);
        return;
      }
    }
  }
  const BuiltinCommand* command = engine.commands.Find(word);
  bool available = command && (command->phase == Phase::Both ||
                               (command->phase == Phase::Define) == (in.phase == 1));
  if (!available) {
    if (in.phase == 0 && TryVoiceShortcut(engine, word)) return;
    ReportFatalError(engine, text_sjis::kTitleSyntax,
                     FormatText(text_sjis::kFmtBadCommand, {full}));
  }
  if (!command->handler) {
    ReportFatalError(engine, text_sjis::kTitleCommand,
                     FormatText(text_sjis::kFmtNotAvailableYet, {word}));
  }
  command->handler(engine);
}

}  // namespace mavelt
