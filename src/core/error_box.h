#pragma once

// The error box: the only way a script error is reported. It builds the text from the message
// and the script position, shows it, runs the shutdown and ends the run.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace mavelt {

struct Engine;

// Thrown after the box was shown and the shutdown ran; caught at the top of the run.
struct FatalError {};
// Thrown when the program ends normally (`end`, a confirmed close).
struct ProgramEnd {};

[[noreturn]] void ReportFatalError(Engine& engine, std::string_view title,
                                   std::string_view message);

// The box text: message, two line feeds, file and line, the two lines before and the current
// line up to the position.
std::string BuildErrorText(Engine& engine, std::string_view message, int32_t position);

// printf-style filling of %s and %d (and %% as a percent sign) from the arguments in order.
using FormatArg = std::variant<std::string_view, int32_t>;
std::string FormatText(std::string_view format, std::initializer_list<FormatArg> args);

}  // namespace mavelt
