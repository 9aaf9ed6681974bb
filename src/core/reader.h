#pragma once

// The script readers: each starts at the script position, skips the blanks before its item
// (spaces and tabs; a line feed is no blank), reads one item, leaves the position behind it and
// returns its value. Every syntax error is an error box.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/limits.h"

namespace mavelt {

struct Engine;

constexpr bool IsBlank(unsigned char c) {
  return c == ' ' || c == '\t';
}

void SkipBlanks(Engine& engine);
// Skips blanks and returns the byte at the position (not stepped over).
unsigned char PeekByte(Engine& engine);
// The same on the script text and the position, inline for the hot readers.
inline unsigned char PeekByteAt(const char* s, int32_t& position) {
  int32_t p = position;
  while (IsBlank(static_cast<unsigned char>(s[p]))) ++p;
  position = p;
  return static_cast<unsigned char>(s[p]);
}
// Command-word reader: letters lowered, `_`, digits after the first character, blanks skipped
// before and after. The word is left in engine.word and returned as a view of it.
std::string_view ReadWord(Engine& engine);
// `,` and the blanks after it.
void ReadComma(Engine& engine);
// Skips blanks; if the byte is a comma, reads it and returns true.
bool ReadOptionalComma(Engine& engine);

// Number: a whole expression.
int32_t ReadNumber(Engine& engine);
// Numeric operand: `%n`, `?n[...]`, `[expr]`, a literal or a numeric alias.
int32_t ReadNumericOperand(Engine& engine);
// Variable number: a numeric operand that must lie in 0..4095.
int32_t ReadVariableNumber(Engine& engine);

// String: string operands joined by `+`, at most kMaxStringValue bytes.
std::string ReadStringExpression(Engine& engine);
// The same into `out` (replaced); no allocation once out has room.
void ReadStringInto(Engine& engine, std::string& out);
// One string operand appended to `out`.
void AppendStringOperand(Engine& engine, std::string& out);

// Label: `*name`, or a string holding `*name`. The view lives until the next reader call.
std::string_view ReadLabelView(Engine& engine);
std::string ReadLabel(Engine& engine);

// Colour: `#rrggbb` or a string holding it; 0xRRGGBB.
uint32_t ReadColor(Engine& engine);

// Array reference after the `?`.
enum class ArrayMode { Declare, Element, Row };
struct ArrayReference {
  int32_t number = 0;
  int32_t count = 0;  // indices given
  std::array<int32_t, kMaxArrayDimensions + 1> indices{};
  int32_t record = -1;  // the array (Element and Row modes)
  int32_t offset = 0;   // the element, or the first element of the row
};
ArrayReference ReadArrayReference(Engine& engine, ArrayMode mode);
// The element an Element-mode reference names.
int32_t& ArrayElement(Engine& engine, const ArrayReference& ref);

}  // namespace mavelt
