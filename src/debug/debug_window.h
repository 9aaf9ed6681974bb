#pragma once

// The debug window: before every command it shows the file, line and word the executor has
// reached with that script line, and below it every variable the command reads; its
// step-execution box halts after each command. While `debuglog` is on, what it shows is also
// appended to "debuglog.txt". The executor and the readers call in through hooks installed
// only while the window is open, so a game that never opens it pays nothing.

#include <string_view>

namespace mavelt {

struct Engine;

// Opens the window unless it is open (`createdebugwindow`, and `d` for text-file scripts).
void OpenDebugWindow(Engine& engine);
// The command word about to run (engine.word): the header and the script line.
void DebugShowCommand(Engine& engine);
// One variable report line under the current command.
void DebugAppendLine(Engine& engine, std::string_view text);
// After a command statement: with the step box ticked, the step message box.
void DebugAfterCommand(Engine& engine);

}  // namespace mavelt
