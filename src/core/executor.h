#pragma once

// The executor: runs statements at the script position.

#include <cstdint>
#include <string>
#include <string_view>

namespace mavelt {

struct Engine;

// Runs statements in a phase (1 definition, 0 game) until the phase ends.
void RunStatements(Engine& engine, int phase);
// Jumps to a label (any case) and records it in the label log; a missing one is an error box.
void JumpToLabel(Engine& engine, std::string_view name);
// Records a label in the label log.
void LogLabel(Engine& engine, std::string_view name);
// Counts work that takes about as long as `statements` simple statements (a save, a load, a
// restart, an effect) against the statement budget and the busy guard, so that a loop of such
// work that never waits ends as soon as a loop of simple statements would.
void ChargeStatements(Engine& engine, uint64_t statements);
// What costly work counts as, in simple statements: about a tenth of its time, so that a loop of
// it that never waits ends as busy within a second or two, while a long skip through a game
// (which moves no clock either) stays far from the limit.
constexpr uint64_t kSaveWork = 5000;                // a save, its crash-proof write included
constexpr uint64_t kLoadWork = 5000;                // a load, checked and applied
constexpr uint64_t kRestartWork = 3000;             // `definereset`: the engine started over
constexpr int64_t kEffectPixelsPerStatement = 256;  // an effect's composition and copy

enum class VoiceShortcut { Voice, SecondVoice, Mp3 };
// Plays the file of a voice shortcut word (the audio code provides it).
void PlayVoiceShortcut(Engine& engine, const std::string& file, VoiceShortcut kind);

}  // namespace mavelt
