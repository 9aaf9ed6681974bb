#include "core/reader.h"

#include "core/engine.h"
#include "core/error_box.h"
#include "core/messages.h"

namespace mavelt {

namespace {

constexpr unsigned char Lower(unsigned char c) {
  return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c;
}

}  // namespace

void SkipBlanks(Engine& engine) {
  const char* s = engine.interp.script.data();
  int32_t& pos = engine.interp.position;
  while (IsBlank(static_cast<unsigned char>(s[pos]))) ++pos;
}

std::string_view ReadWord(Engine& engine) {
  SkipBlanks(engine);
  const char* s = engine.interp.script.data();
  int32_t& pos = engine.interp.position;
  int n = 0;
  for (;;) {
    unsigned char c = Lower(static_cast<unsigned char>(s[pos]));
    bool ok = (c >= 'a' && c <= 'z') || c == '_' || (n > 0 && c >= '0' && c <= '9');
    if (!ok) break;
    engine.word[n++] = static_cast<char>(c);
    ++pos;
    if (n > kMaxWordLength) {
      engine.wordLength = n;
      ReportFatalError(engine, text_sjis::kTitleCommand,
                       FormatText(text_sjis::kFmtTokenTooLong, {std::string_view(engine.word, n)}));
    }
  }
  engine.wordLength = n;
  engine.word[n] = '\0';
  SkipBlanks(engine);
  return std::string_view(engine.word, n);
}

std::string ReadLabel(Engine& engine) {
  SkipBlanks(engine);
  Interpreter& in = engine.interp;
  if (in.script.at(in.position) != '*') {
    ReportFatalError(engine, text_sjis::kTitleSyntax, text_sjis::kMsgNoLabel);
  }
  ++in.position;
  return std::string(ReadWord(engine));
}

int32_t ReadNumericOperand(Engine& engine) {
  SkipBlanks(engine);
  Interpreter& in = engine.interp;
  int32_t& pos = in.position;
  unsigned char c = in.script.at(pos);
  if (c == '%') {
    ++pos;
    int32_t n = ReadNumericOperand(engine);
    SkipBlanks(engine);
    return n >= 0 && n < kVariableCount ? engine.vars.numeric[n] : 0;
  }
  bool negative = false;
  if (c == '-') {
    negative = true;
    ++pos;
  }
  uint32_t value = 0;
  int digits = 0;
  while (in.script.at(pos) >= '0' && in.script.at(pos) <= '9') {
    value = value * 10u + (in.script.at(pos) - '0');
    ++pos;
    ++digits;
  }
  if (digits == 0) ReportFatalError(engine, text_sjis::kTitleSyntax, text_sjis::kMsgNoNumber);
  SkipBlanks(engine);
  int32_t v = static_cast<int32_t>(value);
  return negative ? static_cast<int32_t>(0u - value) : v;
}

int32_t ReadNumber(Engine& engine) {
  return ReadNumericOperand(engine);
}

std::string ReadStringExpression(Engine& engine) {
  std::string out;
  Interpreter& in = engine.interp;
  int32_t& pos = in.position;
  for (;;) {
    SkipBlanks(engine);
    unsigned char c = in.script.at(pos);
    if (c == '$') {
      ++pos;
      int32_t n = ReadNumericOperand(engine);
      if (n >= 0 && n < kVariableCount) out += engine.vars.strings[n];
    } else if (c == '"') {
      ++pos;
      while (in.script.at(pos) != '"' && in.script.at(pos) != '\n' && in.script.at(pos) != 0) {
        out += static_cast<char>(in.script.at(pos++));
      }
      if (in.script.at(pos) != '"')
        ReportFatalError(engine, text_sjis::kTitleSyntax, text_sjis::kMsgNoString);
      ++pos;
    } else {
      ReportFatalError(engine, text_sjis::kTitleSyntax, text_sjis::kMsgNoString);
    }
    SkipBlanks(engine);
    if (in.script.at(pos) != '+') break;
    ++pos;
  }
  return out;
}

}  // namespace mavelt
