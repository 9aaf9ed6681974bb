/*
 * Turns the word just read from the script into a call. The constructor enters the vocabulary into
 * a hash table and then attaches handlers from the command tables. ResolveBuiltin looks up a
 * built-in ahead of its run, and RunBuiltin calls it directly or falls back to DispatchCommand,
 * which handles a pending reset, user commands, voice shortcuts and errors. A leading underscore
 * skips the user commands in both lookups.
 */
#include "core/dispatcher.h"

#include "core/engine.h"
#include "core/error_box.h"
#include "core/executor.h"
#include "core/messages.h"
#include "core/reader.h"
#include "core/startup.h"

namespace mavelt {

// The vocabulary must go in first, because Find only knows words added from it. A word listed in
// two tables keeps the later handler, and one outside the vocabulary is collected in unknown_.
CommandDispatcher::CommandDispatcher(std::span<const CommandTable> tables) : slots_(kSlotCount) {
  for (const VocabularyWord& w : Vocabulary()) Add(w.word, w.phase);
  for (CommandTable table : tables) {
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

// Takes the first free slot from the hash's own place on, wrapping at the end; a negative index
// marks a free one. The table does not grow here, so it needs more slots than words or the search
// would not end.
void CommandDispatcher::Add(std::string_view word, Phase phase) {
  uint32_t hash = FnvHash(word);
  uint32_t i = SlotOf(hash);
  while (slots_[i].index >= 0) i = (i + 1) & kSlotMask;
  slots_[i] = {hash, static_cast<int32_t>(commands_.size())};
  commands_.push_back({std::string(word), phase, nullptr, hash});
}

namespace {

// Voice shortcuts of the game phase: vNAME, dvNAME and mvNAME.
bool TryVoiceShortcut(Engine& engine, std::string_view word) {
  // Reached only for words that are no available command, so real commands beginning with these
  // letters win. `dv12` plays voice\12.wav as the second voice.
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

const BuiltinCommand* ResolveBuiltin(Engine& engine) {
  std::string_view word(engine.word, engine.wordLength);
  uint32_t hash = engine.wordHash;
  if (!word.empty() && word[0] == '_') {
    word.remove_prefix(1);
    // The word's stored hash includes the underscore, so it has to be computed again for the
    // shortened word.
    hash = FnvHash(word);
  } else {
    for (const std::string& name : engine.interp.userCommands) {
      // A user command hides the built-in of the same name, so there is no built-in to return.
      if (name == word) return nullptr;
    }
  }
  return engine.commands.Find(word, hash);
}

void RunBuiltin(Engine& engine, const BuiltinCommand* command) {
  Interpreter& in = engine.interp;
  if (in.rmenuResetPending || !RunsDirectly(command, in.phase)) {
    DispatchCommand(engine);  // the reset, the voice shortcut or the error box
    return;
  }
  command->handler(engine);
}

void DispatchCommand(Engine& engine) {
  Interpreter& in = engine.interp;
  // The pending reset takes the place of the command, which is not run.
  if (in.rmenuResetPending) {
    GameReset(engine);
    return;
  }
  std::string_view full(engine.word, engine.wordLength);
  std::string_view word = full;
  uint32_t hash = engine.wordHash;
  bool forceBuiltin = false;
  if (!word.empty() && word[0] == '_') {
    word.remove_prefix(1);
    hash = FnvHash(word);
    forceBuiltin = true;
  }
  if (!forceBuiltin && !in.userCommands.empty()) {
    for (const std::string& name : in.userCommands) {
      if (name == word) {
        if (in.callStack.full())
          ReportFatalError(engine, text_sjis::kTitleStack, text_sjis::kMsgDefsubOverflow);
        // The position lies behind the command word, where its arguments begin; `getparam` reads
        // them from there and moves the entry on.
        in.callStack.Push(in.position);
        JumpToLabel(engine, name);
        return;
      }
    }
  }
  const BuiltinCommand* command = engine.commands.Find(word, hash);
  // Phase 1 is the definition block. A Define command fits only there, and one that is neither
  // Define nor Both only outside it: in phase 0 both sides are false and therefore equal.
  bool available = command && (command->phase == Phase::Both ||
                               (command->phase == Phase::Define) == (in.phase == 1));
  if (!available) {
    if (in.phase == 0 && TryVoiceShortcut(engine, word)) return;
    ReportFatalError(engine, text_sjis::kTitleSyntax,
                     FormatText(text_sjis::kFmtBadCommand, {full}));
  }
  // The vocabulary knows the word, but no table supplied a handler.
  if (!command->handler) {
    ReportFatalError(engine, text_sjis::kTitleCommand,
                     FormatText(text_sjis::kFmtNotAvailableYet, {word}));
  }
  command->handler(engine);
}

}  // namespace mavelt
