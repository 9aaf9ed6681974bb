// The number reader: an expression is cut into items, the items are put into postfix order by
// a two-level grouping, and the postfix list is evaluated on a stack. The three work areas live
// in the interpreter and are used as stacks by nested reads, so nothing is allocated per call.

#include "core/expression.h"

#include <array>
#include <climits>

#include "core/engine.h"
#include "core/error_box.h"
#include "core/interpreter_messages.h"
#include "core/messages.h"
#include "core/nesting.h"
#include "core/reader.h"
#include "core/reader_inline.h"

namespace mavelt {

namespace {

using Item = ExpressionItem;
using Kind = ExpressionItem::Kind;

[[noreturn]] void BadExpression(Engine& engine) {
  ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgBadExpression);
}

bool IsModBoundary(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

constexpr char kAsciiLowerBit = 0x20;  // or'ed into a letter, gives its lower case

bool IsMod(const char* s, int32_t pos) {
  return (s[pos] | kAsciiLowerBit) == 'm' && (s[pos + 1] | kAsciiLowerBit) == 'o' &&
         (s[pos + 2] | kAsciiLowerBit) == 'd' &&
         IsModBoundary(static_cast<unsigned char>(s[pos + 3]));
}

// The byte begins an operand at the start of an expression.
bool StartsOperand(const char* s, int32_t pos) {
  unsigned char c = static_cast<unsigned char>(s[pos]);
  return c != '\0' && c != '(' && c != ')' && c != '-' && c != '*' && c != '+' && c != '/' &&
         !IsMod(s, pos);
}

// Appends the items [begin, end) in postfix order: `*`, `/` and mod bind before `+` and `-`,
// each level groups from the left, a parenthesised group is grouped on its own.
void Group(Engine& engine, size_t begin, size_t end) {
  const std::vector<Item>& items = engine.interp.cache.exprItems;
  std::vector<Item>& out = engine.interp.cache.exprPostfix;
  char pendingAdd = 0;
  char pendingMul = 0;
  for (size_t i = begin; i < end; ++i) {
    const Item item = items[i];
    if (item.kind == Kind::Number) {
      out.push_back(item);
      if (pendingMul) out.push_back({Kind::Operator, pendingMul, 0});
    } else if (item.kind == Kind::Operator) {
      if (item.op == '+' || item.op == '-') {
        if (pendingAdd) out.push_back({Kind::Operator, pendingAdd, 0});
        pendingAdd = item.op;
        pendingMul = 0;
      } else {
        pendingMul = item.op;
      }
    } else {
      if (item.op == ')') BadExpression(engine);
      size_t close = i + 1;
      for (int level = 1; close < end; ++close) {
        if (items[close].kind != Kind::Parenthesis) continue;
        level += items[close].op == '(' ? 1 : -1;
        if (level == 0) break;
      }
      if (close >= end) {
        ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgBadParentheses);
      }
      Group(engine, i + 1, close);
      if (pendingMul) out.push_back({Kind::Operator, pendingMul, 0});
      i = close;
    }
  }
  if (pendingAdd) out.push_back({Kind::Operator, pendingAdd, 0});
}

int32_t Evaluate(Engine& engine, size_t begin) {
  std::vector<Item>& postfix = engine.interp.cache.exprPostfix;
  std::vector<int32_t>& stack = engine.interp.cache.exprStack;
  const size_t base = stack.size();
  for (size_t i = begin; i < postfix.size(); ++i) {
    const Item& item = postfix[i];
    if (item.kind == Kind::Number) {
      stack.push_back(item.value);
      continue;
    }
    if (stack.size() - base < 2) BadExpression(engine);
    int32_t b = stack.back();
    stack.pop_back();
    int32_t& a = stack.back();
    switch (item.op) {
      case '+':
        a = WrappingAdd(a, b);
        break;
      case '-':
        a = WrappingSub(a, b);
        break;
      case '*':
        a = WrappingMul(a, b);
        break;
      case '/':
        a = CheckedDiv(engine, a, b);
        break;
      default:
        a = CheckedMod(engine, a, b);
        break;
    }
  }
  if (stack.size() - base != 1) BadExpression(engine);
  int32_t result = stack.back();
  stack.resize(base);
  return result;
}

}  // namespace

int32_t CheckedDiv(Engine& engine, int32_t a, int32_t b) {
  // While checking, operands have no values yet.
  if (b == 0 && engine.interp.checking) return 0;
  if (b == 0) ReportFatalError(engine, text_sjis::kTitleDivideByZero, text_sjis::kMsgDivideByZero);
  if (a == INT32_MIN && b == -1) {
    ReportFatalError(engine, text_sjis::kTitleDivideByZero, text_sjis::kMsgDivideOverflow);
  }
  return a / b;
}

int32_t CheckedMod(Engine& engine, int32_t a, int32_t b) {
  if (b == 0 && engine.interp.checking) return 0;
  if (b == 0)
    ReportFatalError(engine, text_sjis::kTitleDivideByZero, text_sjis::kMsgRemainderByZero);
  if (b == -1) return 0;  // also for the most negative number, whose quotient would overflow
  return a % b;
}

namespace {

// The whole three stages, for an expression that is more than a single operand. `first` is the
// operand already read, when `hasFirst`.
[[gnu::noinline]] int32_t ReadExpression(Engine& engine, bool hasFirst, int32_t first) {
  Interpreter& in = engine.interp;
  NestingGuard guard(engine);
  const char* s = in.script.data();
  int32_t& pos = in.position;
  std::vector<Item>& items = in.cache.exprItems;
  const size_t base = items.size();
  int depth = 0;
  bool operand = hasFirst;
  if (hasFirst) items.push_back({Kind::Number, 0, first});
  for (;;) {
    while (IsBlank(static_cast<unsigned char>(s[pos]))) ++pos;
    unsigned char c = static_cast<unsigned char>(s[pos]);
    if (c == '\0') break;
    if (c == '(' || c == ')') {
      depth += c == '(' ? 1 : -1;
      if (depth > kMaxNestingDepth) {
        ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgNestingTooDeep);
      }
      items.push_back({Kind::Parenthesis, static_cast<char>(c), 0});
      ++pos;
      continue;
    }
    if (c == '*' || c == '+' || c == '/' || (c == '-' && operand)) {
      if (!operand) BadExpression(engine);
      items.push_back({Kind::Operator, static_cast<char>(c), 0});
      operand = false;
      ++pos;
      continue;
    }
    if (c == '-') {
      // A sign is zero minus the operand, with the precedence of subtraction.
      items.push_back({Kind::Number, 0, 0});
      items.push_back({Kind::Operator, '-', 0});
      ++pos;
      continue;
    }
    if (IsMod(s, pos)) {
      if (!operand) BadExpression(engine);
      items.push_back({Kind::Operator, '%', 0});
      operand = false;
      pos += 4;
      continue;
    }
    if (operand) {
      if (depth != 0) {
        ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgBadParentheses);
      }
      break;
    }
    int32_t value = ReadNumericOperand(engine);
    items.push_back({Kind::Number, 0, value});
    operand = true;
  }
  if (items.size() == base + 1 && items[base].kind == Kind::Number) {
    int32_t value = items[base].value;
    items.resize(base);
    return value;
  }
  const size_t postfixBase = in.cache.exprPostfix.size();
  Group(engine, base, items.size());
  int32_t result = Evaluate(engine, postfixBase);
  in.cache.exprPostfix.resize(postfixBase);
  items.resize(base);
  return result;
}

}  // namespace

int32_t ReadNumber(Engine& engine) {
  return ReadNumberInline(engine);
}

int32_t ReadNumberGeneral(Engine& engine, const char* s, int32_t p) {
  Interpreter& in = engine.interp;
  in.position = p;
  if (!StartsOperand(s, p)) return ReadExpression(engine, false, 0);
  int32_t value = ReadNumericOperand(engine);
  p = in.position;
  while (IsBlank(static_cast<unsigned char>(s[p]))) ++p;
  in.position = p;
  if (!ExpressionMayContinue(static_cast<unsigned char>(s[p]))) return value;
  return ReadExpression(engine, true, value);
}

int32_t ReadNumberRest(Engine& engine, int32_t first) {
  return ReadExpression(engine, true, first);
}

}  // namespace mavelt
