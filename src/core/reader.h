#pragma once

// Readers that work on the script position.

#include <cstdint>
#include <string>
#include <string_view>

namespace mavelt {

struct Engine;

constexpr bool IsBlank(unsigned char c) {
  return c == ' ' || c == '\t';
}

void SkipBlanks(Engine& engine);
// Command-word reader: letters lowered, `_`, digits after the first character, blanks skipped
// before and after. The word is left in engine.word and returned as a view of it.
std::string_view ReadWord(Engine& engine);
// Label reader: `*` and a word (or a string holding `*name`); returns the name.
std::string ReadLabel(Engine& engine);
// Numeric operand: `%n`, `?n[...]`, `[expr]`, a literal or a numeric alias.
int32_t ReadNumericOperand(Engine& engine);
// Number: a numeric expression.
int32_t ReadNumber(Engine& engine);
// String: string operands joined by `+`.
std::string ReadStringExpression(Engine& engine);

}  // namespace mavelt
