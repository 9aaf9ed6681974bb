#pragma once

// The save point's script position as a slot file stores it: the number of line feeds before
// it and the number of `:` from the start of its line up to it (itself included). A script
// edited after saving still resumes at the same statement of the same line.

#include <cstdint>
#include <optional>
#include <string_view>

namespace mavelt {

struct SavedStatement {
  int32_t line = 0;
  int32_t statement = 0;
};

// The line and statement of a position in the script buffer (clamped into it).
SavedStatement StatementOfPosition(std::string_view script, int32_t position);
// The position that a line and statement name: that many line feeds from the start of the
// script, then that many `:` within the line. nullopt when the script ends before the line or
// the line ends before the statement (or a count is negative).
std::optional<int32_t> PositionOfStatement(std::string_view script, SavedStatement saved);

}  // namespace mavelt
