// Value commands: moves into variables and array elements, arithmetic on a variable, random
// numbers, scaled trigonometry, date and time, the version number and the last result.

#include <cmath>
#include <cstdint>
#include <string>

#include "core/command_args.h"
#include "core/command_tables.h"
#include "core/engine.h"
#include "core/error_box.h"
#include "core/expression.h"
#include "core/interpreter_messages.h"
#include "core/messages.h"
#include "core/reader.h"
#include "core/reader_inline.h"

namespace mavelt {

namespace {

// Each handler here parses its own arguments from the script at engine.interp.position, so the
// order of the read calls is the command's syntax. A handler reads its target first, then commas
// and operands, and then stores. Numbers for numeric variables go through StoreLimited, except in
// ThreeClockValues, while texts and array elements are written directly. The random commands and
// NextRandom share one generator state in engine.interp. The table near the end ties script words
// to handlers, and ValueCommands hands it out.
constexpr int32_t kEngineVersion = 290;
constexpr uint32_t kRandomMultiplier = 214013;
constexpr uint32_t kRandomIncrement = 2531011;
constexpr int kRandomShift = 16;
constexpr uint32_t kRandomMask = 0x7FFF;
constexpr double kRadiansPerDegree = 0.01745329277777778;  // pi taken as 3.1415927
constexpr double kTrigScale = 1000.0;
constexpr int kYearDigitsModulus = 100;
// A string variable grows by `add` at most to this many bytes.
constexpr size_t kMaxStringVariable = 65535;

using text_sjis::kTitleSyntax;

int32_t FirstNumericVariable(Engine& engine, std::string_view word) {
  return ReadNumericVariable(engine, kTitleSyntax, text_sjis::kFmtFirstArgNumVar, word);
}

// Advances the shared state by one multiply-and-add step that wraps at 32 bits, then returns bits
// 16 to 30, so a result lies in 0 .. 32767. A state of 1 becomes 214013 + 2531011 = 2745024, and
// shifting that right by 16 gives 41.
uint32_t DrawRandom(Engine& engine) {
  uint32_t& state = engine.interp.randomState;
  state = state * kRandomMultiplier + kRandomIncrement;
  return (state >> kRandomShift) & kRandomMask;
}

// The first byte picks the kind of target: `%` a numeric variable, `?` an array element, `$` a
// string variable. The target is fully read before the value.
void CmdMov(Engine& engine) {
  Interpreter& in = engine.interp;
  unsigned char c = PeekByteInline(engine);
  if (c == '%') {
    ++in.position;
    int32_t variable = ReadVariableNumberInline(engine);
    ReadCommaInline(engine);
    StoreLimited(engine, variable, ReadNumberInline(engine));
  } else if (c == '?') {
    ++in.position;
    ArrayReference ref = ReadArrayReference(engine, ArrayMode::Element);
    ReadCommaInline(engine);
    int32_t value = ReadNumberInline(engine);
    ArrayElement(engine, ref) = value;
  } else if (c == '$') {
    ++in.position;
    int32_t variable = ReadVariableNumberInline(engine);
    ReadCommaInline(engine);
    std::string value;
    ReadStringInto(engine, value);
    // The text is collected in a local first, so the variable keeps its old contents until the
    // whole expression has been read.
    engine.vars.strings[variable] = std::move(value);
  } else {
    ReportFatalError(engine, kTitleSyntax, text_sjis::kMsgMovFirstArg);
  }
}

// mov3 .. mov10: numbers into a variable and the ones after it, each stored before the next
// is read.
template <int Count>
void CmdMovN(Engine& engine) {
  // Spells the command word for error messages at compile time: a Count of 3 gives "mov3" and 10
  // gives "mov10". The shorter words carry an extra NUL, which does no harm because the conversion
  // to string_view stops at the first one.
  static constexpr char kWord[] = {
      'm', 'o', 'v', Count >= 10 ? '1' : static_cast<char>('0' + Count), Count >= 10 ? '0' : '\0',
      '\0'};
  int32_t first = FirstNumericVariable(engine, kWord);
  for (int32_t i = 0; i < Count; ++i) {
    ReadCommaInline(engine);
    int32_t value = ReadNumber(engine);
    int32_t variable = first + i;
    // Only the start was read as a variable number, so each following number needs this check
    // before it indexes the store. `mov3` starting at kVariableCount - 2 stores two numbers and is
    // stopped at the third.
    if (variable >= kVariableCount) {
      ReportFatalError(engine, text_sjis::kTitleError,
                       FormatText(text_sjis::kFmtVariableRange, {variable}));
    }
    StoreLimited(engine, variable, value);
  }
}

// `movl ?n[i]...,v0,v1,...`: one number for each element of the row.
void CmdMovl(Engine& engine) {
  if (PeekByteInline(engine) != '?')
    ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgMovlFirstArg);
  ++engine.interp.position;
  ArrayReference ref = ReadArrayReference(engine, ArrayMode::Row);
  // The last dimension sets the row length, and its highest index is inclusive. For an array
  // declared `[2][3]`, highest is {2, 3}, so a row takes four numbers, written from ref.offset on.
  int32_t last = engine.vars.arrays[ref.record].highest.back();
  for (int32_t i = 0; i <= last; ++i) {
    ReadCommaInline(engine);
    int32_t value = ReadNumber(engine);
    engine.vars.arrays[ref.record].elements[ref.offset + i] = value;
  }
}

void CmdAdd(Engine& engine) {
  Interpreter& in = engine.interp;
  unsigned char c = PeekByteInline(engine);
  if (c == '%') {
    ++in.position;
    int32_t variable = ReadVariableNumberInline(engine);
    ReadCommaInline(engine);
    int32_t value = ReadNumberInline(engine);
    // The sum wraps at 32 bits before the limits apply, so INT32_MAX plus 1 reaches StoreLimited
    // as INT32_MIN.
    StoreLimited(engine, variable, WrappingAdd(engine.vars.numeric[variable], value));
  } else if (c == '$') {
    ++in.position;
    int32_t variable = ReadVariableNumberInline(engine);
    ReadCommaInline(engine);
    std::string value;
    ReadStringInto(engine, value);
    std::string& target = engine.vars.strings[variable];
    // Checked before appending, so the variable is unchanged when the error is reported. A total
    // of exactly 65535 bytes is accepted; the message quotes at most kMaxStringValue bytes of the
    // old text.
    if (target.size() + value.size() > kMaxStringVariable) {
      ReportFatalError(engine, kTitleSyntax,
                       FormatText(text_sjis::kFmtStringTooLong,
                                  {std::string_view(target).substr(0, kMaxStringValue)}));
    }
    target += value;
  } else {
    ReportFatalError(engine, kTitleSyntax, text_sjis::kMsgAddFirstArg);
  }
}

// sub, mul, div, mod: the variable combined with a number; limits applied.
template <int32_t (*Combine)(Engine&, int32_t, int32_t)>
void ArithmeticCommand(Engine& engine, std::string_view word) {
  // The variable is the left operand: `sub` with 3 on a variable holding 10 leaves 7.
  int32_t variable = FirstNumericVariable(engine, word);
  ReadComma(engine);
  int32_t value = ReadNumber(engine);
  StoreLimited(engine, variable, Combine(engine, engine.vars.numeric[variable], value));
}

// The unnamed Engine parameter gives Sub and Mul the same signature as CheckedDiv and CheckedMod,
// which ArithmeticCommand requires.
int32_t Sub(Engine&, int32_t a, int32_t b) {
  return WrappingSub(a, b);
}
int32_t Mul(Engine&, int32_t a, int32_t b) {
  return WrappingMul(a, b);
}

void CmdSub(Engine& engine) {
  ArithmeticCommand<Sub>(engine, "sub");
}
void CmdMul(Engine& engine) {
  ArithmeticCommand<Mul>(engine, "mul");
}
void CmdDiv(Engine& engine) {
  ArithmeticCommand<CheckedDiv>(engine, "div");
}
void CmdMod(Engine& engine) {
  ArithmeticCommand<CheckedMod>(engine, "mod");
}

void StepCommand(Engine& engine, std::string_view word, int32_t step) {
  int32_t variable = ReadNumericVariable(engine, kTitleSyntax, text_sjis::kFmtArgNumVar, word);
  StoreLimited(engine, variable, WrappingAdd(engine.vars.numeric[variable], step));
}

void CmdInc(Engine& engine) {
  StepCommand(engine, "inc", 1);
}
void CmdDec(Engine& engine) {
  StepCommand(engine, "dec", -1);
}

// `rnd %v,n`: 0 .. n-1 (a remainder, so n above 32768 never yields more than 32767).
void CmdRnd(Engine& engine) {
  int32_t variable = FirstNumericVariable(engine, "rnd");
  ReadComma(engine);
  int32_t n = ReadNumber(engine);
  int32_t drawn = static_cast<int32_t>(DrawRandom(engine));
  StoreLimited(engine, variable, CheckedMod(engine, drawn, n));
}

// `rnd2 %v,a,b`: a .. b.
void CmdRnd2(Engine& engine) {
  int32_t variable = FirstNumericVariable(engine, "rnd2");
  ReadComma(engine);
  int32_t a = ReadNumber(engine);
  ReadComma(engine);
  int32_t b = ReadNumber(engine);
  // Both ends count, hence the 1. With a = 5 and b = 10 the range is 6, and a draw of 41 leaves
  // remainder 5, giving 10. A draw stops at 32767, so a wider range is reached only up to a +
  // 32767.
  int32_t range = WrappingAdd(WrappingSub(b, a), 1);
  int32_t drawn = static_cast<int32_t>(DrawRandom(engine));
  StoreLimited(engine, variable, WrappingAdd(a, CheckedMod(engine, drawn, range)));
}

// 1000 times the function of an angle in degrees, rounded half away from zero; a value beyond
// the 32-bit range (the tangent near 90 degrees) is held at its end.
template <double (*Function)(double)>
void TrigCommand(Engine& engine, std::string_view word) {
  int32_t variable = FirstNumericVariable(engine, word);
  ReadComma(engine);
  int32_t degrees = ReadNumber(engine);
  double product = Function(degrees * kRadiansPerDegree) * kTrigScale;
  // Adding a half with the value's own sign lets truncation do the rounding: the sine of 40
  // degrees gives 642.79, then 643.29, then 643.
  product += product >= 0 ? 0.5 : -0.5;
  double truncated = std::trunc(product);
  int32_t value;
  // Only NaN differs from itself. This test and the two range tests must come before the cast,
  // since converting NaN or an out-of-range double to int32_t is undefined.
  if (!(truncated == truncated)) {
    value = 0;
  } else if (truncated >= static_cast<double>(INT32_MAX)) {
    value = INT32_MAX;
  } else if (truncated <= static_cast<double>(INT32_MIN)) {
    // The tangent of 90 degrees ends here: the pi used is slightly too large, so the angle falls
    // just past the pole and the result is about -43 million before scaling.
    value = INT32_MIN;
  } else {
    value = static_cast<int32_t>(truncated);
  }
  StoreLimited(engine, variable, value);
}

// Since C++20 the effect of taking the address of std::sin is unspecified, so TrigCommand gets a
// plain function instead.
double Sine(double x) {
  return std::sin(x);
}
double Cosine(double x) {
  return std::cos(x);
}
double Tangent(double x) {
  return std::tan(x);
}

void CmdSin(Engine& engine) {
  TrigCommand<Sine>(engine, "sin");
}
void CmdCos(Engine& engine) {
  TrigCommand<Cosine>(engine, "cos");
}
void CmdTan(Engine& engine) {
  TrigCommand<Tangent>(engine, "tan");
}

// date and time: three variables, each number read as a whole expression.
void ThreeClockValues(Engine& engine, std::string_view word, int32_t a, int32_t b, int32_t c) {
  int32_t first =
      ReadNumericVariableExpression(engine, kTitleSyntax, text_sjis::kFmtFirstArgNumVar, word);
  ReadComma(engine);
  int32_t second =
      ReadNumericVariableExpression(engine, kTitleSyntax, text_sjis::kFmtSecondArgNumVar, word);
  ReadComma(engine);
  int32_t third =
      ReadNumericVariableExpression(engine, kTitleSyntax, text_sjis::kFmtThirdArgNumVar, word);
  // Nothing is stored until all three targets are read, because each variable number is an
  // expression that an early store could change. If a variable is named twice, the later value
  // stays.
  engine.vars.numeric[first] = a;
  engine.vars.numeric[second] = b;
  engine.vars.numeric[third] = c;
}

void CmdDate(Engine& engine) {
  // One reading of the clock supplies all three fields, so they belong to the same moment. The
  // year keeps two digits: 2024 gives 24.
  CivilTime t = engine.platform.wallClock->Now();
  ThreeClockValues(engine, "date", t.year % kYearDigitsModulus, t.month, t.day);
}

void CmdTime(Engine& engine) {
  CivilTime t = engine.platform.wallClock->Now();
  ThreeClockValues(engine, "time", t.hour, t.minute, t.second);
}

void CmdGetversion(Engine& engine) {
  int32_t variable = ReadNumericVariableExpression(engine, kTitleSyntax,
                                                   text_sjis::kFmtFirstArgNumVar, "getversion");
  StoreLimited(engine, variable, kEngineVersion);
}

// The target's kind also picks the source: `%` and `?` take lastResult, `$` takes lastResultText.
// Neither is cleared, so a script can fetch the same result again.
void CmdGetret(Engine& engine) {
  Interpreter& in = engine.interp;
  unsigned char c = PeekByte(engine);
  if (c == '%') {
    ++in.position;
    StoreLimited(engine, ReadVariableNumber(engine), in.lastResult);
  } else if (c == '?') {
    ++in.position;
    ArrayElement(engine, ReadArrayReference(engine, ArrayMode::Element)) = in.lastResult;
  } else if (c == '$') {
    ++in.position;
    engine.vars.strings[ReadVariableNumber(engine)] = in.lastResultText;
  } else {
    ReportFatalError(engine, kTitleSyntax, text_sjis::kMsgGetretFirstArg);
  }
}

// Handlers such as CmdRnd spell their word again for error messages, so a renamed command must
// change in both places.
constexpr CommandEntry kValueCommands[] = {
    {"mov", CmdMov},
    {"mov3", CmdMovN<3>},
    {"mov4", CmdMovN<4>},
    {"mov5", CmdMovN<5>},
    {"mov6", CmdMovN<6>},
    {"mov7", CmdMovN<7>},
    {"mov8", CmdMovN<8>},
    {"mov9", CmdMovN<9>},
    {"mov10", CmdMovN<10>},
    {"movl", CmdMovl},
    {"add", CmdAdd},
    {"sub", CmdSub},
    {"mul", CmdMul},
    {"div", CmdDiv},
    {"mod", CmdMod},
    {"inc", CmdInc},
    {"dec", CmdDec},
    {"rnd", CmdRnd},
    {"rnd2", CmdRnd2},
    {"sin", CmdSin},
    {"cos", CmdCos},
    {"tan", CmdTan},
    {"date", CmdDate},
    {"time", CmdTime},
    {"getversion", CmdGetversion},
    {"getret", CmdGetret},
};

}  // namespace

std::span<const CommandEntry> ValueCommands() {
  return kValueCommands;
}

// Draws from the same state as `rnd` and `rnd2`, so a call here shifts the numbers those commands
// give next.
uint32_t NextRandom(Engine& engine) {
  return DrawRandom(engine);
}

}  // namespace mavelt
