#pragma once

// The command tables of the interpreter core's concerns, joined by CoreCommands().

#include <span>

#include "core/dispatcher.h"

namespace mavelt {

std::span<const CommandEntry> VariableCommands();
std::span<const CommandEntry> ControlFlowCommands();
std::span<const CommandEntry> ValueCommands();
std::span<const CommandEntry> StringCommands();

}  // namespace mavelt
