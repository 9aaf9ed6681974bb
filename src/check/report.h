#pragma once

// The checker's report: one line per problem in the FILE:LINE:COLUMN: form that editors and CI
// read, or JSON for tools; and the summary.

#include <string>

#include "check/checker.h"

namespace mavelt {

struct ProblemCounts {
  int errors = 0;
  int warnings = 0;
  int notes = 0;
};
ProblemCounts CountProblems(const CheckResult& result);

// The problem lines, files named under gameDir ("game/0.txt:3:1: error: ..."), each with the
// reference page of its word; then the summary line.
std::string FormatText(const CheckResult& result, const std::string& gameDir);
// {"problems": [{file, line, column, severity, message, reference}], "summary": {...}}.
std::string FormatJson(const CheckResult& result, const std::string& gameDir);

}  // namespace mavelt
