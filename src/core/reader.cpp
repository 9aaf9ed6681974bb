/*
 * Turns script text into values for the command handlers: words, numbers, strings, labels, colours
 * and array references. The readers share one cursor, the script position in the engine; each
 * picks the form of its item from the first byte, consumes it and leaves the cursor behind it.
 * Operands nest, so the numeric, string and array readers call each other, with NestingGuard
 * counting the depth on the operand forms that recurse. ReadWord sits under the aliases and labels
 * and leaves its result in the engine's single word buffer, which the next word overwrites. In
 * checking mode the same code walks the script before variables have values, so tests on computed
 * values are put off until the script runs.
 */
#include "core/reader.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/chars.h"
#include "core/engine.h"
#include "core/error_box.h"
#include "core/interpreter_messages.h"
#include "core/messages.h"
#include "core/name_log.h"
#include "core/nesting.h"
#include "core/reader_inline.h"

namespace mavelt {

namespace {

// The bytes of a command word, lowered; 0 for a byte that ends the word. Digits count from the
// second byte on.
constexpr std::array<unsigned char, 256> kWordBytes = [] {
  // Entries not set below stay 0, among them the one for the zero byte, so the end of the script
  // ends a word too.
  std::array<unsigned char, 256> table{};
  for (int c = 'a'; c <= 'z'; ++c) table[c] = static_cast<unsigned char>(c);
  for (int c = 'A'; c <= 'Z'; ++c) table[c] = static_cast<unsigned char>(c - 'A' + 'a');
  for (int c = '0'; c <= '9'; ++c) table[c] = static_cast<unsigned char>(c);
  table['_'] = '_';
  return table;
}();

[[noreturn]] void StringTooLong(Engine& engine, std::string_view text) {
  ReportFatalError(engine, text_sjis::kTitleSyntax,
                   FormatText(text_sjis::kFmtStringTooLong, {text.substr(0, kMaxStringValue)}));
}

// The two operands behind a file-log or label-log condition: the first when the condition
// holds, else the second; the other one is read and dropped.
void AppendChosenOperand(Engine& engine, std::string& out, bool first) {
  // Both operands are read whichever is chosen, so that the position ends behind the pair and a
  // syntax error in the dropped one is still reported.
  std::string dropped;
  if (first) {
    AppendStringOperand(engine, out);
    AppendStringOperand(engine, dropped);
  } else {
    AppendStringOperand(engine, dropped);
    AppendStringOperand(engine, out);
  }
}

}  // namespace

// The readers keep the position in a local while they scan: a store through the engine after
// every byte would be needed otherwise, since the script's bytes may alias it for the compiler.
void SkipBlanks(Engine& engine) {
  // The scan needs no length test: the zero byte at the end of the script is no blank and stops
  // it.
  const char* s = engine.interp.script.data();
  int32_t pos = engine.interp.position;
  while (IsBlank(static_cast<unsigned char>(s[pos]))) ++pos;
  engine.interp.position = pos;
}

// The position moves past the blanks even when the caller does nothing with the byte.
unsigned char PeekByte(Engine& engine) {
  return PeekByteAt(engine.interp.script.data(), engine.interp.position);
}

// Returns an empty word, without an error, when the first byte behind the blanks cannot begin one;
// the callers decide what that means. `Mov2 %1` gives `mov2` and leaves the position on the `%`.
// The hash is built from the lowered bytes, so spellings that differ only in case hash alike.
std::string_view ReadWord(Engine& engine) {
  const char* s = engine.interp.script.data();
  int32_t pos = engine.interp.position;
  while (IsBlank(static_cast<unsigned char>(s[pos]))) ++pos;
  uint32_t hash = kFnvSeed;
  int n = 0;
  for (;;) {
    unsigned char c = kWordBytes[static_cast<unsigned char>(s[pos])];
    if (c == 0 || (n == 0 && IsDigit(c))) break;
    engine.word[n++] = static_cast<char>(c);
    hash = FnvStep(hash, c);
    ++pos;
    if (n > kMaxWordLength) {
      // The scan has kept length and position in locals, so they are stored before the error is
      // reported. This happens at the 255th character; a word of 254 passes.
      engine.wordLength = n;
      engine.interp.position = pos;
      ReportFatalError(engine, text_sjis::kTitleCommand,
                       FormatText(text_sjis::kFmtTokenTooLong, {std::string_view(engine.word, n)}));
    }
  }
  while (IsBlank(static_cast<unsigned char>(s[pos]))) ++pos;
  engine.interp.position = pos;
  engine.wordLength = n;
  engine.wordHash = hash;
  // Clears the label index of an earlier ReadLabelView, which would otherwise seem to belong to
  // this word.
  engine.wordLabelIndex = -1;
  engine.word[n] = '\0';
  return std::string_view(engine.word, n);
}

void ReadComma(Engine& engine) {
  const char* s = engine.interp.script.data();
  int32_t pos = engine.interp.position;
  while (IsBlank(static_cast<unsigned char>(s[pos]))) ++pos;
  // Stored before the test, so that the position is on the offending byte when the error is
  // reported.
  engine.interp.position = pos;
  if (s[pos] != ',') ReportFatalError(engine, text_sjis::kTitleSyntax, text_sjis::kMsgNeedComma);
  ++pos;
  while (IsBlank(static_cast<unsigned char>(s[pos]))) ++pos;
  engine.interp.position = pos;
}

// Without a comma only the blanks are consumed, so the caller can go on with another item from the
// same place.
bool ReadOptionalComma(Engine& engine) {
  if (PeekByte(engine) != ',') return false;
  ++engine.interp.position;
  SkipBlanks(engine);
  return true;
}

namespace {

// A decimal literal at the position (an optional minus, then digits), blanks behind it skipped.

}  // namespace

namespace {

// The operands other than a literal and `%` with a literal: `%` with an operand, `?`, `[` and
// the numeric aliases. Kept out of ReadNumericOperand so that its common paths stay small.
[[gnu::noinline]] int32_t ReadOtherOperand(Engine& engine, unsigned char c) {
  Interpreter& in = engine.interp;
  const char* s = in.script.data();
  // A reference and not a local copy: the nested readers move the engine's position, and the
  // bracket tests below must see where they stopped.
  int32_t& pos = in.position;
  if (c == '%') {
    ++pos;
    // Each further `%` adds one level that lasts until its value is fetched. `%%%5` passes here
    // twice, and the innermost `%5` is read by ReadPlainVariable without a guard.
    NestingGuard guard(engine);
    int32_t n = ReadVariableNumber(engine);
    SkipBlanks(engine);
    int32_t value = engine.vars.numeric[n];
    if (in.variableAccessHook) ReportNumericAccess(engine, n, value);
    return value;
  }
  if (c == '?') {
    ++pos;
    NestingGuard guard(engine);
    ArrayReference ref = ReadArrayReference(engine, ArrayMode::Element);
    int32_t value = ArrayElement(engine, ref);
    if (in.variableAccessHook) {
      in.variableAccessHook(engine, FormatText(text_sjis::kFmtDebugArray, {ref.number, value}));
    }
    return value;
  }
  if (c == '[') {
    ++pos;
    NestingGuard guard(engine);
    int32_t value = ReadNumber(engine);
    if (s[pos] != ']') {
      ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgBadNumberNotation);
    }
    ++pos;
    if (in.variableAccessHook) {
      in.variableAccessHook(engine, FormatText(text_sjis::kFmtDebugBracket, {value}));
    }
    return value;
  }
  // What begins none of the other forms must be a numeric alias. An unknown name is an error while
  // checking as well, so an alias has to be defined by then.
  std::string_view word = ReadWord(engine);
  const int32_t* alias = engine.vars.numAliases.Find(word);
  if (!alias) ReportFatalError(engine, text_sjis::kTitleSyntax, text_sjis::kMsgNoNumber);
  if (in.variableAccessHook) {
    in.variableAccessHook(engine, FormatText(text_sjis::kFmtDebugAlias, {word, *alias}));
  }
  return *alias;
}

}  // namespace

// Literals and `%5` are finished on the local position, which is stored afterwards. Looking at the
// byte behind a `%` stays inside the text, because at worst it is the closing zero byte.
int32_t ReadNumericOperand(Engine& engine) {
  Interpreter& in = engine.interp;
  const char* s = in.script.data();
  int32_t p = in.position;
  while (IsBlank(static_cast<unsigned char>(s[p]))) ++p;
  unsigned char c = static_cast<unsigned char>(s[p]);
  if (IsDigit(c) || c == '-') {
    int32_t value = ReadLiteral(engine, s, p);
    in.position = p;
    return value;
  }
  if (c == '%' && IsDigit(static_cast<unsigned char>(s[p + 1]))) {
    int32_t value = ReadPlainVariable(engine, s, p);  // the common %5, without the recursion
    in.position = p;
    return value;
  }
  // ReadOtherOperand works on the engine's position, so it must stand on `c` before the call.
  in.position = p;
  return ReadOtherOperand(engine, c);
}

// `pos` is the index of the 19th digit, not one past it, hence the + 1: with start 10 and pos 28
// the message shows 19 digits.
void NumberTooLong(Engine& engine, const char* s, int32_t start, int32_t pos) {
  engine.interp.position = pos;
  ReportFatalError(
      engine, text_sjis::kTitleSyntax,
      FormatText(text_sjis::kFmtNumberTooLong, {std::string_view(s + start, pos - start + 1)}));
}

// Calls the hook without testing it; the callers do that first, which also spares them the
// formatting when no hook is set.
void ReportNumericAccess(Engine& engine, int32_t n, int32_t value) {
  engine.interp.variableAccessHook(engine, FormatText(text_sjis::kFmtDebugNumeric, {n, value}));
}

// The number shown is the one after the 32-bit wrap: the literal 3000000000 is reported as
// -1294967296.
void VariableOutOfRange(Engine& engine, int32_t n) {
  ReportFatalError(engine, text_sjis::kTitleError, FormatText(text_sjis::kFmtVariableRange, {n}));
}

int32_t ReadVariableNumber(Engine& engine) {
  const char* s = engine.interp.script.data();
  int32_t p = engine.interp.position;
  while (IsBlank(static_cast<unsigned char>(s[p]))) ++p;
  if (IsDigit(static_cast<unsigned char>(s[p]))) {
    int32_t n = ReadLiteral(engine, s, p);
    engine.interp.position = p;
    // A literal is known without running the script, so its range is tested while checking too.
    if (n < 0 || n >= kVariableCount) VariableOutOfRange(engine, n);
    return n;
  }
  int32_t n = ReadNumericOperand(engine);
  // A computed number is known only when the script runs.
  if ((n < 0 || n >= kVariableCount) && !engine.interp.checking) VariableOutOfRange(engine, n);
  return n;
}

// Appends and never clears, which lets ReadStringInto join operands in one buffer. Each form ends
// with the blanks behind it skipped, so callers can test the next byte directly.
void AppendStringOperand(Engine& engine, std::string& out) {
  Interpreter& in = engine.interp;
  const char* s = in.script.data();
  int32_t& pos = in.position;
  while (IsBlank(static_cast<unsigned char>(s[pos]))) ++pos;
  unsigned char c = static_cast<unsigned char>(s[pos]);
  if (c == '"') {
    int32_t start = ++pos;
    for (;;) {
      unsigned char b = static_cast<unsigned char>(s[pos]);
      if (b == '"') break;
      // A literal cut by the end of the script is as unterminated as one cut by a line feed.
      if (b == '\n' || b == '\0') {
        ReportFatalError(engine, text_sjis::kTitleSyntax, text_sjis::kMsgNewlineInString);
      }
      // Tested at each byte before the closing quote, so a single literal holds at most 2046
      // bytes; the 2047th is already an error, although a joined string may reach 2047.
      if (pos - start + 1 >= kMaxStringValue)
        StringTooLong(engine, std::string_view(s + start, pos - start + 1));
      ++pos;
    }
    out.append(s + start, pos - start);
    ++pos;
    SkipBlanks(engine);
    return;
  }
  if (c == '$') {
    ++pos;
    NestingGuard guard(engine);
    int32_t n = ReadVariableNumber(engine);
    SkipBlanks(engine);
    const std::string& value = engine.vars.strings[n];
    if (in.variableAccessHook) {
      in.variableAccessHook(engine, FormatText(text_sjis::kFmtDebugString, {n, value}));
    }
    out += value;
    return;
  }
  if (c == '(') {
    ++pos;
    NestingGuard guard(engine);
    std::string name;
    // The name is one operand, not a `+` expression, and no comma separates the two operands
    // behind the parenthesis: `("a.bmp")"x""y"` appends `x` if a.bmp is in the file log, else `y`.
    // The guard covers all three operands.
    AppendStringOperand(engine, name);
    if (s[pos] != ')')
      ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgFileCondition);
    ++pos;
    AppendChosenOperand(engine, out, NameLogContains(in.fileLog, name));
    return;
  }
  if (c == '[') {
    ++pos;
    NestingGuard guard(engine);
    std::string label(ReadLabelView(engine));
    if (s[pos] != ']')
      ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgLabelCondition);
    ++pos;
    // ReadLabelView returns the name without its `*`, so the log is searched for it in that form.
    AppendChosenOperand(engine, out, NameLogContains(in.labelLog, label));
    return;
  }
  std::string_view word = ReadWord(engine);
  const std::string* alias = engine.vars.strAliases.Find(word);
  if (!alias) ReportFatalError(engine, text_sjis::kTitleSyntax, text_sjis::kMsgNoString);
  out += *alias;
}

void ReadStringInto(Engine& engine, std::string& out) {
  out.clear();
  const char* s = engine.interp.script.data();
  int32_t& pos = engine.interp.position;
  for (;;) {
    AppendStringOperand(engine, out);
    // Tested after each operand, so a long chain of `+` stops soon after passing the limit. The
    // chain is a loop and adds no nesting depth.
    if (out.size() > static_cast<size_t>(kMaxStringValue)) StringTooLong(engine, out);
    if (s[pos] != '+') return;
    ++pos;
  }
}

std::string ReadStringExpression(Engine& engine) {
  std::string out;
  ReadStringInto(engine, out);
  return out;
}

// Returns the name without the star. The `*name` form is lowered, stays in engine.word and sets
// wordLabelIndex, which is -1 for an unknown label; that is no error here. The string form returns
// its text as written in labelScratch and looks nothing up, so its caller cannot rely on
// wordLabelIndex.
std::string_view ReadLabelView(Engine& engine) {
  Interpreter& in = engine.interp;
  unsigned char c = PeekByteAt(in.script.data(), in.position);
  if (c == '$' || c == '"') {
    std::string value;
    ReadStringInto(engine, value);
    // While checking, a string that begins with a variable has no value yet.
    const bool known = !in.checking || (c == '"' && !value.empty());
    if (known && (value.empty() || value[0] != '*')) {
      ReportFatalError(engine, text_sjis::kTitleRuntime, text_sjis::kMsgLabelNotStar);
    }
    // Drops the star, so `*top` becomes `top`. An empty value, possible while checking, has to
    // start at 0, since assign throws for a start beyond the end.
    in.cache.labelScratch.assign(value, value.empty() ? 0 : 1);
    return in.cache.labelScratch;
  }
  if (c != '*') ReportFatalError(engine, text_sjis::kTitleSyntax, text_sjis::kMsgNoLabel);
  // The offset of the name's first byte is the cache key. It selects the slot through a mask,
  // which needs a power of two as the cache size, and a label sharing the slot replaces the entry.
  // Because only the offset is compared, entries hold only for the script text they were read
  // from.
  const int32_t start = ++in.position;
  std::vector<LabelReferenceCacheEntry>& cache = in.cache.labelReferenceCache;
  // The cache is empty or has kLabelReferenceCacheSize entries.
  LabelReferenceCacheEntry* entry =
      cache.empty() ? nullptr
                    : cache.data() + (static_cast<size_t>(start) & (kLabelReferenceCacheSize - 1));
  if (entry && entry->position == start) {
    // A hit must leave the engine just as ReadWord and the lookup would: word, length, hash, label
    // index and position behind the trailing blanks.
    std::memcpy(engine.word, entry->word, sizeof(entry->word));
    engine.wordLength = entry->length;
    engine.wordHash = entry->hash;
    engine.wordLabelIndex = entry->label;
    in.position = entry->end;
    return std::string_view(engine.word, entry->length);
  }
  std::string_view name = ReadWord(engine);
  // The label table does not change while the script runs, so a name found once is found again.
  int32_t label = FindLoweredLabelIndex(in.script, name, engine.wordHash);
  // Unknown labels and names too long for an entry are not stored and are looked up again each
  // time. The copy includes the zero byte that ReadWord puts behind the word.
  if (entry && label >= 0 && engine.wordLength <= kCachedWordLength) {
    entry->position = start;
    entry->end = in.position;
    entry->hash = engine.wordHash;
    entry->label = label;
    entry->length = static_cast<uint8_t>(engine.wordLength);
    std::memcpy(entry->word, engine.word, engine.wordLength + 1);
  }
  // Set after ReadWord, which resets it to -1.
  engine.wordLabelIndex = label;
  return name;
}

// The copy stays valid across later reader calls, unlike the view.
std::string ReadLabel(Engine& engine) {
  return std::string(ReadLabelView(engine));
}

// The position must already be on the colour's first byte, as ReadComma leaves it, because the
// form is chosen from that byte directly.
uint32_t ReadColor(Engine& engine) {
  Interpreter& in = engine.interp;
  const char* s = in.script.data();
  std::string text;
  const char* digits = nullptr;
  if (s[in.position] == '#') {
    digits = s + in.position + 1;
  } else {
    // Noted now, since reading the string moves the position away from its first byte.
    const bool literal = s[in.position] == '"';
    ReadStringInto(engine, text);
    // While checking, a colour from a variable has no value yet.
    if (in.checking && (!literal || text.empty())) return 0;
    // Pads a short text such as `#12` with zero bytes, so that the six digits read below lie
    // inside the string.
    text.resize(std::max<size_t>(text.size(), 7), '\0');
    digits = text.data() + 1;
  }
  uint32_t value = 0;
  for (int i = 0; i < 6; ++i) {
    int d = HexDigitValue(static_cast<unsigned char>(digits[i]));
    if (d < 0) {
      ReportFatalError(engine, text_sjis::kTitleSyntax, text_sjis::kMsgBadColour);
    }
    // Each digit shifts the earlier ones up by four bits: `#ff8000` goes through 255 after two
    // digits and 65408 after four to 16744448.
    value = value << 4 | static_cast<uint32_t>(d);
  }
  // The text is empty only for the bare `#` form, as the string form was padded to at least 7
  // bytes and has moved the position itself.
  if (text.empty()) in.position += 7;
  return value;
}

ArrayReference ReadArrayReference(Engine& engine, ArrayMode mode) {
  Interpreter& in = engine.interp;
  const char* s = in.script.data();
  int32_t& pos = in.position;
  ArrayReference ref;
  ref.number = ReadNumericOperand(engine);
  SkipBlanks(engine);
  // Blanks may stand before the first `[`, but none are skipped behind a `]`, so each further
  // subscript must follow directly.
  while (s[pos] == '[') {
    ++pos;
    int32_t index = ReadNumber(engine);
    SkipBlanks(engine);
    if (s[pos] != ']')
      ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgBadArrayNotation);
    ++pos;
    // The test comes before the store: indices has 21 entries, and a 22nd subscript would be
    // written behind them.
    if (ref.count == kMaxArrayDimensions + 1) {
      if (mode == ArrayMode::Declare) {
        ReportFatalError(engine, text_sjis::kTitleError,
                         FormatText(text_sjis::kFmtTooManyDimensions, {kMaxArrayDimensions}));
      }
      ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgBadSubscripts);
    }
    ref.indices[ref.count++] = index;
  }
  // A declaration gets the plain subscripts; the array need not exist, and record stays -1.
  if (mode == ArrayMode::Declare) return ref;
  // While checking, arrays and subscripts have no values yet.
  if (in.checking) return ref;
  auto found = engine.vars.arrayIndex.find(ref.number);
  const ArrayRecord* array =
      found == engine.vars.arrayIndex.end() ? nullptr : &engine.vars.arrays[found->second];
  // A row reference leaves out the last subscript: for a two-dimensional array Element needs 2 and
  // Row needs 1.
  int32_t expected =
      array ? static_cast<int32_t>(array->highest.size()) - (mode == ArrayMode::Row ? 1 : 0) : -1;
  if (!array || ref.count != expected) {
    ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgBadSubscripts);
  }
  int64_t offset = 0;
  for (int32_t k = 0; k < ref.count; ++k) {
    int32_t highest = array->highest[k];
    int32_t index = ref.indices[k];
    // A negative index is refused like one above the range.
    if (index > highest || index < 0) {
      ReportFatalError(engine, text_sjis::kTitleError,
                       FormatText(text_sjis::kFmtSubscriptRange, {k + 1, highest, index}));
    }
    // The last subscript varies fastest, and a dimension has highest + 1 elements. With highest
    // indices 2 and 3, `[1][2]` gives 0 * 3 + 1 = 1, then 1 * 4 + 2 = 6.
    offset = offset * (int64_t{highest} + 1) + index;
  }
  // Scales the row number to its first element: in the same array row `[1]` starts at 1 * 4 = 4.
  if (mode == ArrayMode::Row) offset *= int64_t{array->highest.back()} + 1;
  ref.record = found->second;
  ref.offset = static_cast<int32_t>(offset);
  return ref;
}

int32_t& ArrayElement(Engine& engine, const ArrayReference& ref) {
  // A reference read while checking was never resolved to an array, so reads and writes through it
  // go to one shared element and leave the arrays untouched.
  if (ref.record < 0) return engine.interp.uncheckedElement;
  return engine.vars.arrays[ref.record].elements[ref.offset];
}

}  // namespace mavelt
