// Control flow: jumps, subroutine calls and returns, user commands with parameters, counted
// loops, conditions, line and mark jumps, and the commands that end or restart the game.

#include <string>

#include "core/command_args.h"
#include "core/command_tables.h"
#include "core/conditions.h"
#include "core/engine.h"
#include "core/error_box.h"
#include "core/executor.h"
#include "core/expression.h"
#include "core/interpreter_messages.h"
#include "core/messages.h"
#include "core/name_log.h"
#include "core/reader.h"
#include "core/reader_inline.h"
#include "core/startup.h"

namespace mavelt {

namespace {

// The most entries a for loop may find on the stack and still push its record.
constexpr int32_t kForStackLimit = kCallStackSize - kLoopRecordSize;

// The four stack entries of a running `for`, in the order they are pushed. The position lies on
// top and is stored negated, which tells a loop from a call, whose entry is the plain return
// position.
struct LoopRecord {
  int32_t variable;
  int32_t end;
  int32_t step;
  int32_t position;  // where the body begins
};

const char* Script(Engine& engine) {
  return engine.interp.script.data();
}

[[noreturn]] void StackError(Engine& engine, std::string_view message) {
  ReportFatalError(engine, text_sjis::kTitleStack, message);
}

// A return position taken from the stack must lie inside the script.
bool InsideScript(Engine& engine, int32_t position) {
  // The size is made signed before 1 is taken off, so an empty buffer gives -1 and every position
  // is refused.
  return position >= 0 && position <= static_cast<int32_t>(engine.interp.script.buffer.size()) - 1;
}

// The loop record on top of the stack. A top entry above 0 is a call; a record of four entries
// whose fields are out of range (left over by `return *label`) is refused the same way.
bool TopLoopRecord(Engine& engine, LoopRecord& record) {
  const CallStack& stack = engine.interp.callStack;
  // The count is tested first, so the reads below never reach under the bottom of the stack.
  if (stack.count < kLoopRecordSize || stack.entries[stack.count - 1] > 0) return false;
  const int32_t* top = &stack.entries[stack.count - kLoopRecordSize];
  record = {top[0], top[1], top[2], -top[3]};
  return record.variable >= 0 && record.variable < kVariableCount &&
         InsideScript(engine, record.position);
}

// The end value still belongs to the loop: with `1 to 3` the body runs for 3 and the loop ends at
// 4. A step of 0 never finishes by this test.
bool LoopFinished(int32_t value, int32_t end, int32_t step) {
  return (value > end && step > 0) || (value < end && step < 0);
}

// Moves behind the next `next` word: statement by statement (at line feeds and colons), without
// counting nested loops.
void SearchNext(Engine& engine) {
  const char* s = Script(engine);
  int32_t& pos = engine.interp.position;
  for (;;) {
    if (ReadWord(engine) == "next") return;
    while (s[pos] != '\n' && s[pos] != ':' && s[pos] != '\0') ++pos;
    // Without a `next`, the search stops on the terminating zero and reports nothing; the position
    // stays there.
    if (s[pos] == '\0') return;
    ++pos;
  }
}

void CmdGoto(Engine& engine) {
  JumpToLabel(engine, ReadLabelView(engine));
}

void CmdGosub(Engine& engine) {
  CallStack& stack = engine.interp.callStack;
  if (stack.full()) StackError(engine, text_sjis::kMsgGosubOverflow);
  std::string_view label = ReadLabelView(engine);
  // Pushed only after the label is read, so that `return` lands behind the whole statement and not
  // on its argument.
  stack.Push(engine.interp.position);
  JumpToLabel(engine, label);
}

void CmdReturn(Engine& engine) {
  Interpreter& in = engine.interp;
  CallStack& stack = in.callStack;
  if (stack.count == 0) StackError(engine, text_sjis::kMsgReturnUnmatched);
  unsigned char c = PeekByte(engine);
  // Anything but the end of the statement is taken as a label. That form drops one entry whatever
  // its kind, so inside a `for` it leaves the lower three entries of the record behind.
  if (c != '\n' && c != ':' && c != ';') {
    std::string_view label = ReadLabelView(engine);
    --stack.count;
    JumpToLabel(engine, label);
    return;
  }
  int32_t target = stack.entries[stack.count - 1];
  --stack.count;
  // A negative entry is the top of a loop record: the subroutine is returning out of a `for` that
  // has not ended.
  if (target < 0) StackError(engine, text_sjis::kMsgReturnIntoFor);
  if (!InsideScript(engine, target)) StackError(engine, text_sjis::kMsgReturnUnmatched);
  in.position = target;
  // A wait that the call cut short is issued again once the position is back at the caller. The
  // flag is cleared first, so this happens once per interruption; a kind other than 0 or 1 only
  // clears it. `return *label` leaves before this point and keeps the flag.
  if (in.waitInterrupted) {
    in.waitInterrupted = 0;
    if (in.waitKind == 0) {
      WriteText(engine, "@");
    } else if (in.waitKind == 1) {
      WriteText(engine, "\\");
    }
  }
}

// Forgets the top entry without moving the position, so the script goes on with the next statement
// here.
void CmdNoreturn(Engine& engine) {
  CallStack& stack = engine.interp.callStack;
  if (stack.count == 0) StackError(engine, text_sjis::kMsgNoreturnUnmatched);
  --stack.count;
}

// `tablegoto n,*a,*b,...`: the label with index n (0 or less: the first).
void CmdTablegoto(Engine& engine) {
  int32_t n = ReadNumber(engine);
  ReadComma(engine);
  // Each label passed over must be read together with its comma to reach the next one. With n = 2,
  // `*a,` and `*b,` are skipped and `*c` is the target.
  for (int32_t i = 0; i < n; ++i) {
    ReadLabelView(engine);
    ReadComma(engine);
  }
  JumpToLabel(engine, ReadLabelView(engine));
}

// Goes to just behind the next `~`. The search runs on a copy, so the engine's position still
// stands at this statement if the error box comes.
void CmdJumpf(Engine& engine) {
  const char* s = Script(engine);
  int32_t pos = engine.interp.position;
  while (s[pos] != '~') {
    if (s[pos] == '\0')
      ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgJumpfNoTilde);
    ++pos;
  }
  engine.interp.position = pos + 1;
}

void CmdJumpb(Engine& engine) {
  const char* s = Script(engine);
  int32_t pos = engine.interp.position;
  while (s[pos] != '~') {
    // Tested after the byte itself, so a `~` at the very start of the script is still found.
    if (pos == 0) ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgJumpbNoTilde);
    --pos;
  }
  engine.interp.position = pos + 1;
}

void CmdSkip(Engine& engine) {
  int32_t n = ReadNumber(engine);
  const char* s = Script(engine);
  int32_t pos = engine.interp.position;
  auto outside = [&] {
    ReportFatalError(engine, text_sjis::kTitleSyntax, text_sjis::kMsgSkipOutOfScript);
  };
  // Each round passes one line feed: `skip 1` goes to the start of the next line, and `skip 0`
  // leaves the position alone.
  if (n > 0) {
    for (int32_t i = 0; i < n; ++i) {
      while (s[pos] != '\n') {
        if (s[pos] == '\0') outside();
        ++pos;
      }
      ++pos;
    }
  } else if (n < 0) {
    // Standing on the line feed that ends the own line, step off it first, or it would be counted
    // as one of those to pass.
    if (s[pos] == '\n' && pos > 0) --pos;
    // 1 - n line feeds backwards; counted in 64 bits since -n may not fit.
    for (int64_t i = 0; i < 1 - int64_t{n}; ++i) {
      // A line feed at position 0 moves the position to -1, so this has to be checked before the
      // script is read again.
      if (pos < 0) outside();
      while (s[pos] != '\n') {
        if (pos == 0) outside();
        --pos;
      }
      --pos;
    }
    // Ends on the line feed in front of the target line. In "a, b, skip -1" on three lines, the
    // first feed found is the one after b and the second the one after a, where the position
    // stays, so b comes next.
    ++pos;
  }
  engine.interp.position = pos;
}

[[noreturn]] void BadFor(Engine& engine) {
  ReportFatalError(engine, text_sjis::kTitleSyntax, text_sjis::kMsgBadFor);
}

// `for %v=start to end [step n]`
void CmdFor(Engine& engine) {
  Interpreter& in = engine.interp;
  CallStack& stack = in.callStack;
  if (stack.count > kForStackLimit) StackError(engine, text_sjis::kMsgForOverflow);
  if (PeekByte(engine) != '%') BadFor(engine);
  ++in.position;
  int32_t variable = ReadVariableNumber(engine);
  if (PeekByte(engine) != '=') BadFor(engine);
  ++in.position;
  // Stored before the end value is read, so an end that names the loop variable sees the start
  // value.
  StoreLimited(engine, variable, ReadNumber(engine));
  if (ReadWord(engine) != "to") BadFor(engine);
  int32_t end = ReadNumber(engine);
  int32_t step = 1;
  if (PeekByte(engine) == 's') {
    if (ReadWord(engine) != "step") BadFor(engine);
    step = ReadNumber(engine);
  }
  // End and step are fixed here; changes that the body makes to the variables they were read from
  // do not affect the loop.
  stack.Push(variable);
  stack.Push(end);
  stack.Push(step);
  stack.Push(-in.position);
  // Tests the variable and not the number read, since the value limits may have changed it. For
  // `for %1=5 to 3` the record is dropped again and the body skipped.
  if (LoopFinished(engine.vars.numeric[variable], end, step)) {
    stack.count -= kLoopRecordSize;
    SearchNext(engine);
  }
}

void CmdNext(Engine& engine) {
  LoopRecord loop;
  if (!TopLoopRecord(engine, loop)) StackError(engine, text_sjis::kMsgNextUnmatched);
  // A reference, so the test below sees the value after the limits were applied. For `1 to 3` the
  // variable goes to 2 and 3 with a jump back each time, then to 4, which drops the record and
  // falls through.
  int32_t& value = engine.vars.numeric[loop.variable];
  StoreLimited(engine, loop.variable, WrappingAdd(value, loop.step));
  if (LoopFinished(value, loop.end, loop.step)) {
    engine.interp.callStack.count -= kLoopRecordSize;
  } else {
    engine.interp.position = loop.position;
  }
}

void CmdBreak(Engine& engine) {
  LoopRecord loop;
  if (!TopLoopRecord(engine, loop)) StackError(engine, text_sjis::kMsgBreakUnmatched);
  if (PeekByte(engine) == '*') {
    std::string_view label = ReadLabelView(engine);
    // The record must go before the jump, or the code at the label would find a loop on top of the
    // stack instead of its caller.
    engine.interp.callStack.count -= kLoopRecordSize;
    JumpToLabel(engine, label);
    return;
  }
  SearchNext(engine);
  engine.interp.callStack.count -= kLoopRecordSize;
}

enum class Compare { Equal, NotEqual, Greater, GreaterEqual, Less, LessEqual };

[[noreturn]] void BadCondition(Engine& engine) {
  ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgBadCondition);
}

// Reads one operator and moves behind it. `=` and `==` mean the same, as do `<>` and `!=`. The
// peek leaves the position on the byte it returns, which the steps of 1 or 2 rely on.
Compare ReadCompareOperator(Engine& engine) {
  unsigned char c = PeekByteInline(engine);
  const char* s = Script(engine);
  int32_t& pos = engine.interp.position;
  unsigned char next = static_cast<unsigned char>(s[pos + 1]);
  switch (c) {
    case '=':
      pos += next == '=' ? 2 : 1;
      return Compare::Equal;
    case '!':
      if (next != '=') BadCondition(engine);
      pos += 2;
      return Compare::NotEqual;
    case '<':
      if (next == '>' || next == '=') {
        pos += 2;
        return next == '>' ? Compare::NotEqual : Compare::LessEqual;
      }
      ++pos;
      return Compare::Less;
    case '>':
      if (next == '=') {
        pos += 2;
        return Compare::GreaterEqual;
      }
      ++pos;
      return Compare::Greater;
    default:
      BadCondition(engine);
  }
}

// The order is negative, zero or positive for left below, equal to or above right, so numbers and
// strings share one test. The default case is LessEqual.
bool Holds(Compare op, int order) {
  switch (op) {
    case Compare::Equal:
      return order == 0;
    case Compare::NotEqual:
      return order != 0;
    case Compare::Greater:
      return order > 0;
    case Compare::GreaterEqual:
      return order >= 0;
    case Compare::Less:
      return order < 0;
    default:
      return order <= 0;
  }
}

int StringOrder(std::string_view a, std::string_view b) {
  int c = a.compare(b);  // bytes compared as unsigned, a prefix before the longer string
  // Reduced to -1, 0 or 1 because compare promises only the sign and `cmp` hands the result to the
  // script.
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The first byte chooses the form: `fchk` or `lchk` without an operator, a string comparison, or a
// number comparison. Operands and operator are read in separate statements because each read moves
// the position and must follow the order of the script.
bool ReadCondition(Engine& engine) {
  Interpreter& in = engine.interp;
  unsigned char c = PeekByteInline(engine);
  if (c == 'f' || c == 'l') {
    std::string_view word = ReadWord(engine);
    if (word == "fchk") {
      if (in.phase == 1)
        ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgFchkInDefine);
      std::string name;
      ReadStringInto(engine, name);
      return NameLogContains(in.fileLog, name);
    }
    if (word == "lchk") {
      if (in.phase == 1)
        ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgLchkInDefine);
      return NameLogContains(in.labelLog, ReadLabelView(engine));
    }
    BadCondition(engine);
  }
  if (c == '"' || c == '$') {
    std::string a;
    std::string b;
    ReadStringInto(engine, a);
    Compare op = ReadCompareOperator(engine);
    ReadStringInto(engine, b);
    return Holds(op, StringOrder(a, b));
  }
  int32_t a = ReadNumberInline(engine);
  Compare op = ReadCompareOperator(engine);
  int32_t b = ReadNumberInline(engine);
  // Compared and not subtracted, since a difference such as 2000000000 minus -2000000000 does not
  // fit in 32 bits.
  return Holds(op, a < b ? -1 : (a > b ? 1 : 0));
}

// `if` needs every condition true, `notif` every condition false; on failure the rest of the
// line is skipped.
void RunConditional(Engine& engine, bool negated) {
  const char* s = Script(engine);
  int32_t& pos = engine.interp.position;
  bool success;
  for (;;) {
    bool result = ReadCondition(engine);
    if (PeekByteInline(engine) == '&') {
      ++pos;
      if (s[pos] == '&') ++pos;
      // A failure settles the line, so later conditions are neither evaluated nor checked for
      // errors. For `notif`, a true condition is the failure.
      if (result == negated) {
        success = false;
        break;
      }
      continue;
    }
    success = result != negated;
    break;
  }
  // The position stands behind the last condition, so the statement after it runs next. On failure
  // a colon does not stop the skipping: every statement left on the line is passed over.
  if (success) return;
  while (s[pos] != '\n' && s[pos] != '\0') ++pos;
  if (s[pos] == '\n') ++pos;
}

void CmdIf(Engine& engine) {
  RunConditional(engine, false);
}
void CmdNotif(Engine& engine) {
  RunConditional(engine, true);
}

void CmdCmp(Engine& engine) {
  int32_t variable =
      ReadNumericVariable(engine, text_sjis::kTitleSyntax, text_sjis::kFmtFirstArgNumVar, "cmp");
  ReadComma(engine);
  std::string a;
  std::string b;
  ReadStringInto(engine, a);
  ReadComma(engine);
  ReadStringInto(engine, b);
  // The result is stored directly, without applying the value limits.
  engine.vars.numeric[variable] = StringOrder(a, b);
}

void CmdLabelexist(Engine& engine) {
  int32_t variable = ReadNumericVariable(engine, text_sjis::kTitleError,
                                         text_sjis::kFmtFirstArgNumVar, "labelexist");
  ReadComma(engine);
  engine.vars.numeric[variable] =
      FindLabelIndex(engine.interp.script, ReadLabelView(engine)) >= 0 ? 1 : 0;
}

void CmdDefsub(Engine& engine) {
  std::string_view name = ReadWord(engine);
  if (!name.empty() && name[0] == '_') {
    ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgDefsubUnderscore);
  }
  // Registers the word only; the dispatcher then prefers a user command over a built-in one of the
  // same name. A repeated word is simply appended again.
  engine.interp.userCommands.emplace_back(name);
}

// `getparam`: reads the variable forms here and, in step, the caller's arguments at the return
// position on top of the stack; that position then moves behind the last argument read.
void CmdGetparam(Engine& engine) {
  Interpreter& in = engine.interp;
  CallStack& stack = in.callStack;
  const char* s = Script(engine);
  // The top entry must be the call itself. Inside a `for` begun in the subroutine it is a negative
  // loop position, which is refused here too.
  if (stack.count == 0 || !InsideScript(engine, stack.entries[stack.count - 1])) {
    StackError(engine, text_sjis::kMsgGetparamNoCaller);
  }
  int32_t own = in.position;
  int32_t caller = stack.entries[stack.count - 1];
  // Runs a read at the caller's position and comes back.
  auto atCaller = [&](auto&& read) {
    own = in.position;
    in.position = caller;
    read();
    caller = in.position;
    in.position = own;
  };
  std::string text;
  for (;;) {
    unsigned char form = PeekByte(engine);
    if (form == '%' || form == '$') {
      ++in.position;
      int32_t variable = ReadVariableNumber(engine);
      if (form == '%') {
        atCaller([&] { engine.vars.numeric[variable] = ReadNumber(engine); });
      } else {
        atCaller([&] {
          // A label may stand where a string is wanted; it is stored with its star, which the
          // label reader leaves off.
          if (PeekByte(engine) == '*') {
            std::string_view label = ReadLabelView(engine);
            text.assign("*");
            text.append(label);
          } else {
            ReadStringInto(engine, text);
          }
          engine.vars.strings[variable] = text;
        });
      }
    } else if ((form == 'i' || form == 's') && s[in.position + 1] == '%') {
      // The `i%` and `s%` forms pass a variable by its number: `getparam i%5` called with `%20`
      // stores 20 in %5, not the value of %20. Both forms store into a numeric variable.
      in.position += 2;
      int32_t variable = ReadVariableNumber(engine);
      unsigned char wanted = form == 'i' ? '%' : '$';
      atCaller([&] {
        if (PeekByte(engine) != wanted) {
          ReportFatalError(engine, text_sjis::kTitleError,
                           form == 'i' ? text_sjis::kMsgGetparamNeedsNumVar
                                       : text_sjis::kMsgGetparamNeedsStrVar);
        }
        ++in.position;
        engine.vars.numeric[variable] = ReadVariableNumber(engine);
      });
    } else {
      ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgBadGetparam);
    }
    // The list here decides how many arguments are read; a comma here requires one at the caller
    // as well.
    if (PeekByte(engine) != ',') break;
    ReadComma(engine);
    atCaller([&] { ReadComma(engine); });
  }
  // Without this, `return` would land on the arguments and run them as a statement. After
  // `getparam %1,$2` for a call with `7,"x"`, the entry points behind "x".
  stack.entries[stack.count - 1] = caller;
}

void CmdRgosub(Engine& engine) {
  // The label is only kept for later, together with the mode; nothing is jumped to here.
  engine.interp.rgosubLabel = ReadLabel(engine);
  engine.interp.rightClickMode = 2;
}

void CmdReset(Engine& engine) {
  GameReset(engine);
}

// Shows the animation start time and current cell of sprite 1 as an error box (a debugging aid
// of the sprite animation).
void CmdTestfunc(Engine& engine) {
  constexpr size_t kShownSprite = 1;
  const Surface& surface = engine.graphics.layers.sprites[kShownSprite].surface;
  // The two numbers serve as both title and message: a start time of 1200 and cell 3 show "1200
  // 3".
  std::string text = FormatText("%d %d", {static_cast<int32_t>(surface.animStart), surface.cell});
  ReportFatalError(engine, text, text);
}

constexpr CommandEntry kControlFlowCommands[] = {
    {"goto", CmdGoto},
    {"gosub", CmdGosub},
    {"return", CmdReturn},
    {"noreturn", CmdNoreturn},
    {"tablegoto", CmdTablegoto},
    {"jumpf", CmdJumpf},
    {"jumpb", CmdJumpb},
    {"skip", CmdSkip},
    {"for", CmdFor},
    {"next", CmdNext},
    {"break", CmdBreak},
    {"if", CmdIf},
    {"notif", CmdNotif},
    {"cmp", CmdCmp},
    {"labelexist", CmdLabelexist},
    {"defsub", CmdDefsub},
    {"getparam", CmdGetparam},
    {"rgosub", CmdRgosub},
    {"reset", CmdReset},
    {"testfunc", CmdTestfunc},
};

}  // namespace

// Uses the same reader as `if`, so the same forms and error boxes apply, but it reads on after a
// false condition because only reading finds where the list ends.
void ReadConditions(Engine& engine) {
  int32_t& pos = engine.interp.position;
  for (;;) {
    ReadCondition(engine);
    if (PeekByteInline(engine) != '&') return;
    ++pos;
    if (engine.interp.script.data()[pos] == '&') ++pos;
  }
}

std::span<const CommandEntry> ControlFlowCommands() {
  return kControlFlowCommands;
}

}  // namespace mavelt
