#pragma once

// The command table of the buttons and input queries (joined into the graphics table).

#include <span>

#include "core/dispatcher.h"

namespace mavelt {

std::span<const CommandEntry> ButtonCommands();

}  // namespace mavelt
