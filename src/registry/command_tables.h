#pragma once

// Every folder's command table, for the engine's dispatcher. This file sits above all folders:
// only the program's start and the tests include it, so the interpreter core depends on no
// folder above it.

#include <span>

#include "core/dispatcher.h"

namespace mavelt {

std::span<const CommandTable> AllCommandTables();

}  // namespace mavelt
