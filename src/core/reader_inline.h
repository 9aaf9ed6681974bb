#pragma once

// The readers' common fast paths, shared by the operand and the expression readers. They work
// on a local copy of the position, which the caller stores back.

#include <array>
#include <cstdint>

#include "base/chars.h"
#include "core/engine.h"
#include "core/reader.h"

namespace mavelt {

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

// PeekByte, ReadComma and ReadVariableNumber inline, for the hot command handlers.
inline unsigned char PeekByteInline(Engine& engine) {
  return PeekByteAt(engine.interp.script.data(), engine.interp.position);
}

inline void ReadCommaInline(Engine& engine) {
  const char* s = engine.interp.script.data();
  int32_t pos = engine.interp.position;
  while (IsBlank(static_cast<unsigned char>(s[pos]))) ++pos;
  if (s[pos] != ',') {
    ReadComma(engine);  // the error box
    return;
  }
  ++pos;
  while (IsBlank(static_cast<unsigned char>(s[pos]))) ++pos;
  engine.interp.position = pos;
}

inline int32_t ReadVariableNumberInline(Engine& engine) {
  const char* s = engine.interp.script.data();
  int32_t p = engine.interp.position;
  while (IsBlank(static_cast<unsigned char>(s[p]))) ++p;
  if (!IsDigit(static_cast<unsigned char>(s[p]))) return ReadVariableNumber(engine);
  int32_t n = ReadLiteral(engine, s, p);
  engine.interp.position = p;
  if (n < 0 || n >= kVariableCount) VariableOutOfRange(engine, n);
  return n;
}

// `%` followed by a literal at `pos`: the variable's value.
inline int32_t ReadPlainVariable(Engine& engine, const char* s, int32_t& pos) {
  ++pos;
  int32_t n = ReadLiteral(engine, s, pos);
  if (n < 0 || n >= kVariableCount) {  // a long literal wraps below 0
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

// After an operand: the byte may be an operator or a parenthesis (m may begin mod).
inline constexpr std::array<bool, 256> kContinuesExpression = [] {
  std::array<bool, 256> table{};
  for (unsigned char c : {'(', ')', '*', '+', '/', '-', 'm', 'M'}) table[c] = true;
  return table;
}();
inline bool ExpressionMayContinue(unsigned char c) {
  return kContinuesExpression[c];
}

// The expression reader's out-of-line parts (core/expression.cpp): an expression that does not
// begin with a literal or `%n`, and the rest of one behind its first operand.
[[gnu::noinline]] int32_t ReadNumberGeneral(Engine& engine, const char* s, int32_t p);
[[gnu::noinline]] int32_t ReadNumberRest(Engine& engine, int32_t first);

// The number reader. The common case, a single operand, is read without the item list: when
// the expression begins with an operand and the byte behind it can continue no expression, it
// ends there. Nested reads come back here only through the operand forms that count the
// nesting depth.
inline int32_t ReadNumberInline(Engine& engine) {
  const char* s = engine.interp.script.data();
  int32_t p = engine.interp.position;
  while (IsBlank(static_cast<unsigned char>(s[p]))) ++p;
  unsigned char c = static_cast<unsigned char>(s[p]);
  int32_t value;
  if (IsDigit(c)) {
    value = ReadLiteral(engine, s, p);
  } else if (c == '%' && IsDigit(static_cast<unsigned char>(s[p + 1]))) {
    value = ReadPlainVariable(engine, s, p);
  } else {
    return ReadNumberGeneral(engine, s, p);
  }
  engine.interp.position = p;
  if (!ExpressionMayContinue(static_cast<unsigned char>(s[p]))) return value;
  return ReadNumberRest(engine, value);
}

}  // namespace mavelt
