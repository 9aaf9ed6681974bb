#pragma once

// The life cycle: program start, engine start, the definition phase, the game loop with its
// game reset, and program end.

#include <string>

namespace mavelt {

struct Engine;

// Runs the program to its end; returns the exit code (0 after a normal end, 1 after an error
// box). engine.outcome tells how it ended.
int RunProgram(Engine& engine);

// Engine start: defaults, script load, labels, definition phase, window shown.
void EngineStart(Engine& engine);
// Game reset: every subsystem's reset step in order, then a jump to `start`.
void GameReset(Engine& engine);

// The single-instance lock on the save folder, held for the program's life.
bool AcquireInstanceLock(Engine& engine);
void ReleaseInstanceLock(Engine& engine);

}  // namespace mavelt
