#pragma once

// The error box: the only way a script error is reported. ReportFatalError records the box
// (title, message, text) in engine.outcome and throws; the top of the run, once the stack has
// unwound, prints it, shows it and runs the shutdown sequence.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace mavelt {

struct Engine;

// Thrown once the box is recorded; caught at the top of the run.
struct FatalError {};
// Thrown when the program ends normally (`end`, a confirmed close); the top of the run runs the
// destroy sequence.
struct ProgramEnd {};

[[noreturn]] void ReportFatalError(Engine& engine, std::string_view title,
                                   std::string_view message);
// The box for a fault that has no place in the script (the script could not be loaded): the
// text is the message alone.
[[noreturn]] void ReportFatalErrorWithoutPlace(Engine& engine, std::string_view title,
                                               std::string_view message);
// Records the box at the current script position without throwing (for the top of the run).
void RecordFatalError(Engine& engine, std::string_view title, std::string_view message);
// Prints the recorded box's title, message and file:line to standard error in UTF-8 and shows
// the box through the platform.
void ShowRecordedError(Engine& engine);

// The box text: message, two line feeds, file and line, the two lines before and the current
// line up to the position.
std::string BuildErrorText(Engine& engine, std::string_view message, int32_t position);

// printf-style filling of %s and %d (and %% as a percent sign) from the arguments in order.
using FormatArg = std::variant<std::string_view, int32_t>;
std::string FormatText(std::string_view format, std::initializer_list<FormatArg> args);

}  // namespace mavelt
