#pragma once

// Argument helpers shared by the command handlers: the variable kinds that a command tests for
// by their first byte.

#include <cstdint>
#include <string_view>

#include "core/engine.h"

namespace mavelt {

// `%` and a variable number; any other first byte is the error box with the title and the
// message FormatText(format, {word}) (built only then).
int32_t ReadNumericVariable(Engine& engine, std::string_view title, std::string_view format,
                            std::string_view word = {});
// `$` and a variable number, with the error box as above.
int32_t ReadStringVariable(Engine& engine, std::string_view title, std::string_view format,
                           std::string_view word = {});
// `%` and a variable number read as a whole expression (date, time, getversion).
int32_t ReadNumericVariableExpression(Engine& engine, std::string_view title,
                                      std::string_view format, std::string_view word);
// `$` and a variable number read as a whole expression (getini, getreg, getsavestr).
int32_t ReadStringVariableExpression(Engine& engine, std::string_view title,
                                     std::string_view format, std::string_view word);
// The next value 0..32767 of the script's pseudo-random generator (the one `rnd` draws from).
uint32_t NextRandom(Engine& engine);
// Stores a number into a numeric variable and applies the value limits.
inline void StoreLimited(Engine& engine, int32_t variable, int32_t value) {
  engine.vars.numeric[variable] = value;
  engine.vars.ApplyLimits();
}

}  // namespace mavelt
