#include "core/warnings.h"

#include <cstdio>
#include <string>

#include "core/engine.h"

namespace mavelt {

namespace {
// A run that keeps failing (a full disk during every long wait) reports each time on standard
// error but keeps only this many lines.
constexpr size_t kMaxKeptWarnings = 100;
}  // namespace

void ReportWarning(Engine& engine, std::string_view line) {
  std::string text = "mavelt: warning: " + std::string(line) + "\n";
  std::fputs(text.c_str(), stderr);
  auto& kept = engine.outcome.warnings;
  if (kept.size() < kMaxKeptWarnings) kept.emplace_back(line);
}

}  // namespace mavelt
