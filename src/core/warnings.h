#pragma once

// Problems that the engine works around without stopping the game (a file it could not write,
// a setting it refused): one line on standard error, and the line kept in the run's outcome
// (the headless dump lists them as "warnings").

#include <string_view>

namespace mavelt {

struct Engine;

// The line is UTF-8, without the program name and line feed.
void ReportWarning(Engine& engine, std::string_view line);

}  // namespace mavelt
