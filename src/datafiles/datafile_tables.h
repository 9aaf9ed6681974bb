#pragma once

// The command tables of this folder's concerns, joined by DataFileCommands() (commands.cpp).

#include <span>

#include "core/dispatcher.h"

namespace mavelt {

std::span<const CommandEntry> TableFileCommands();     // table_file.cpp
std::span<const CommandEntry> GameFileCommands();      // game_files.cpp
std::span<const CommandEntry> SlotQuestionCommands();  // slot_questions.cpp
std::span<const CommandEntry> ProfileCommands();       // profiles.cpp
std::span<const CommandEntry> ProgramCommands();       // programs.cpp
std::span<const CommandEntry> SystemCallCommands();    // system_call.cpp
std::span<const CommandEntry> DialogCommands();        // dialogs.cpp
std::span<const CommandEntry> TextFieldCommands();     // text_field.cpp

}  // namespace mavelt
