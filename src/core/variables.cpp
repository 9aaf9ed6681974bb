// The variable stores, their engine start, and the commands that declare arrays, aliases and
// value limits.

#include "core/variables.h"

#include <algorithm>

#include "core/command_args.h"
#include "core/engine.h"
#include "core/error_box.h"
#include "core/interpreter_messages.h"
#include "core/messages.h"
#include "core/reader.h"

namespace mavelt {

// Resets the variable tables and interpreter state at engine start, reads the variable arguments
// of commands, and runs the declaring commands. InterpreterEngineStart calls ResetTables, after
// which `dim`, the alias commands and `intlimit` fill the tables again. The variable readers check
// the leading `%` or `$`, step past it and return an index into the stores. Two pairs must always
// change together: upperLimit with `limited`, and `arrays` with `arrayIndex`.
void Variables::ResetLimits() {
  lowerLimit.fill(kNoLimit);
  upperLimit.fill(kNoLimit);
  limited.clear();
}

// Leaves the numeric and string values alone; ClearLocal and ClearAll handle those. The array
// index holds positions in `arrays`, so clearing only one would leave FindArray pointing at
// missing records.
void Variables::ResetTables() {
  ResetLimits();
  arrays.clear();
  arrayIndex.clear();
  numAliases.Clear();
  strAliases.Clear();
}

// Only the upper limit decides whether a variable is limited, so -1 cannot serve as a real upper
// bound. If lower exceeds upper, ApplyLimits ends at lower, because it applies that one last.
void Variables::SetLimits(int32_t variable, int32_t lower, int32_t upper) {
  lowerLimit[variable] = lower;
  upperLimit[variable] = upper;
  auto it = std::find(limited.begin(), limited.end(), variable);
  if (upper == kNoLimit) {
    // A variable left in the list with an upper limit of -1 would have its positive values pulled
    // down to -1 by ApplyLimits.
    if (it != limited.end()) limited.erase(it);
  } else if (it == limited.end()) {
    limited.push_back(variable);
  }
}

void InterpreterEngineStart(Engine& engine) {
  Interpreter& in = engine.interp;
  in.userCommands.clear();
  in.labelLog.clear();
  in.cache.labelLogged.clear();
  in.fileLog.clear();
  in.callStack.count = 0;
  in.nesting = 0;
  in.lastResult = 0;
  in.lastResultText.clear();
  in.rgosubLabel.clear();
  in.rightClickMode = 0;
  in.waitInterrupted = 0;
  // Seeds the generator behind `rnd` and `rnd2` from the clock.
  in.randomState = engine.platform.clock->NowMs();
  // assign sets the cache's size and also replaces entries left from an earlier start.
  in.cache.commandCache.assign(kCommandCacheSize, {});
  in.cache.labelReferenceCache.assign(kLabelReferenceCacheSize, {});
  engine.vars.ResetTables();
}

namespace {

// The position moves only after the byte has matched.
void ExpectByte(Engine& engine, unsigned char c, std::string_view title, std::string_view format,
                std::string_view word) {
  if (PeekByte(engine) != c) ReportFatalError(engine, title, FormatText(format, {word}));
  ++engine.interp.position;
}

}  // namespace

int32_t ReadNumericVariable(Engine& engine, std::string_view title, std::string_view format,
                            std::string_view word) {
  ExpectByte(engine, '%', title, format, word);
  return ReadVariableNumber(engine);
}

int32_t ReadStringVariable(Engine& engine, std::string_view title, std::string_view format,
                           std::string_view word) {
  ExpectByte(engine, '$', title, format, word);
  return ReadVariableNumber(engine);
}

namespace {

// ReadNumber can return any 32-bit value, so the range is checked here before the result is used
// as an index.
int32_t VariableNumberExpression(Engine& engine) {
  int32_t n = ReadNumber(engine);
  if (n < 0 || n >= kVariableCount) {
    ReportFatalError(engine, text_sjis::kTitleError, FormatText(text_sjis::kFmtVariableRange, {n}));
  }
  return n;
}

}  // namespace

int32_t ReadNumericVariableExpression(Engine& engine, std::string_view title,
                                      std::string_view format, std::string_view word) {
  ExpectByte(engine, '%', title, format, word);
  return VariableNumberExpression(engine);
}

int32_t ReadStringVariableExpression(Engine& engine, std::string_view title,
                                     std::string_view format, std::string_view word) {
  ExpectByte(engine, '$', title, format, word);
  return VariableNumberExpression(engine);
}

namespace {

// `dim ?n[h1][h2]...`
void CmdDim(Engine& engine) {
  Variables& vars = engine.vars;
  if (PeekByte(engine) != '?')
    ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgDimNeedsArray);
  ++engine.interp.position;
  ArrayReference ref = ReadArrayReference(engine, ArrayMode::Declare);
  // A number can be declared once until ResetTables runs.
  if (vars.arrayIndex.count(ref.number))
    ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgArrayTwice);
  if (vars.arrays.size() >= static_cast<size_t>(kMaxArrays)) {
    ReportFatalError(engine, text_sjis::kTitleError,
                     FormatText(text_sjis::kFmtTooManyArrays, {kMaxArrays}));
  }
  if (ref.count > kMaxArrayDimensions) {
    ReportFatalError(engine, text_sjis::kTitleError,
                     FormatText(text_sjis::kFmtTooManyDimensions, {kMaxArrayDimensions}));
  }
  int64_t count = 1;
  for (int32_t k = 0; k < ref.count; ++k) {
    // A dimension needs at least one element, and the whole array must fit in memory.
    int64_t size = int64_t{ref.indices[k]} + 1;
    if (size < 1 || count * size > kMaxArrayElements) {
      ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgBadArraySize);
    }
    count *= size;
  }
  ArrayRecord record;
  record.number = ref.number;
  record.highest.assign(ref.indices.begin(), ref.indices.begin() + ref.count);
  record.elements.assign(static_cast<size_t>(count), 0);
  // The size before push_back is the position the new record will take, so the index entry must be
  // made first.
  vars.arrayIndex.emplace(ref.number, static_cast<int32_t>(vars.arrays.size()));
  vars.arrays.push_back(std::move(record));
}

// `numalias name,number`
void CmdNumalias(Engine& engine) {
  auto& table = engine.vars.numAliases;
  if (table.entries.size() >= static_cast<size_t>(kMaxAliases)) {
    ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgTooManyNumAliases);
  }
  std::string name(ReadWord(engine));
  // Add does not replace an existing index entry, so without this check a second definition would
  // be appended but Find would still return the first.
  if (table.Find(name)) {
    ReportFatalError(engine, text_sjis::kTitleError,
                     FormatText(text_sjis::kFmtNumAliasTwice, {name}));
  }
  ReadComma(engine);
  table.Add(name, ReadNumber(engine));
}

// `stralias name,string`
void CmdStralias(Engine& engine) {
  // Text aliases have their own table and count, so one name may be both a numeric and a string
  // alias.
  auto& table = engine.vars.strAliases;
  if (table.entries.size() >= static_cast<size_t>(kMaxAliases)) {
    ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgTooManyStrAliases);
  }
  std::string name(ReadWord(engine));
  if (table.Find(name)) {
    ReportFatalError(engine, text_sjis::kTitleError,
                     FormatText(text_sjis::kFmtStrAliasTwice, {name}));
  }
  ReadComma(engine);
  table.Add(name, ReadStringExpression(engine));
}

// `intlimit variable,lower,upper` (the variable number without `%`).
void CmdIntlimit(Engine& engine) {
  int32_t variable = ReadVariableNumber(engine);
  ReadComma(engine);
  int32_t lower = ReadNumber(engine);
  ReadComma(engine);
  int32_t upper = ReadNumber(engine);
  // This does not touch the variable's present value; a new limit takes hold at the next
  // StoreLimited or ApplyLimits.
  engine.vars.SetLimits(variable, lower, upper);
}

constexpr CommandEntry kVariableCommands[] = {
    {"dim", CmdDim},
    {"numalias", CmdNumalias},
    {"stralias", CmdStralias},
    {"intlimit", CmdIntlimit},
};

}  // namespace

std::span<const CommandEntry> VariableCommands() {
  return kVariableCommands;
}

}  // namespace mavelt
