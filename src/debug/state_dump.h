#pragma once

// The engine's observable state as one JSON object (all text in UTF-8): how the run ended, the
// error box, the virtual time, the variables that are not 0 or empty, and the screen's hash.

#include <string>

namespace mavelt {

struct Engine;

std::string DumpStateJson(Engine& engine);

// A JSON string literal of UTF-8 text.
std::string JsonString(const std::string& utf8);

}  // namespace mavelt
