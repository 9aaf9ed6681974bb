#pragma once

// The readers' common fast paths, shared by the operand and the expression readers. They work
// on a local copy of the position, which the caller stores back.

#include <cstdint>

#include "core/engine.h"
#include "core/reader.h"

namespace mavelt {

constexpr bool IsDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}

// The error boxes and the debug report, kept out of line.
[[noreturn]] [[gnu::noinline]] void NumberTooLong(Engine& engine, const char* s, int32_t start,
                                                  int32_t pos);
[[noreturn]] [[gnu::noinline]] void VariableOutOfRange(Engine& engine, int32_t n);
[[gnu::noinline]] void ReportNumericAccess(Engine& engine, int32_t n, int32_t value);

// A decimal literal at `pos` (an optional minus, then at most 18 digits), blanks behind it
// skipped; the digits wrap around in 32 bits.
inline int32_t ReadLiteral(Engine& engine, const char* s, int32_t& pos) {
  bool negative = s[pos] == '-';
  if (negative) ++pos;
  int32_t start = pos;
  uint32_t value = 0;
  while (IsDigit(static_cast<unsigned char>(s[pos]))) {
    value = value * 10u + static_cast<uint32_t>(s[pos] - '0');
    ++pos;
  }
  // Reported as at the 19th digit.
  if (pos - start > kMaxNumberDigits) NumberTooLong(engine, s, start, start + kMaxNumberDigits);
  while (IsBlank(static_cast<unsigned char>(s[pos]))) ++pos;
  return static_cast<int32_t>(negative ? 0u - value : value);
}

// `%` followed by a literal at `pos`: the variable's value.
inline int32_t ReadPlainVariable(Engine& engine, const char* s, int32_t& pos) {
  ++pos;
  int32_t n = ReadLiteral(engine, s, pos);
  if (n >= kVariableCount) {
    engine.interp.position = pos;
    VariableOutOfRange(engine, n);
  }
  int32_t value = engine.vars.numeric[n];
  if (engine.interp.variableAccessHook) {
    engine.interp.position = pos;
    ReportNumericAccess(engine, n, value);
  }
  return value;
}

}  // namespace mavelt
