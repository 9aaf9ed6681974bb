#include "core/executor.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "core/engine.h"
#include "core/error_box.h"
#include "core/messages.h"
#include "core/name_log.h"
#include "core/reader.h"
#include "core/startup.h"
#include "platform/encoding.h"
#include "text/backlog.h"

namespace mavelt {

namespace {

void LogLabelOfTable(Engine& engine, int32_t index);

constexpr unsigned char kFullWidthSpace[2] = {0x81, 0x40};
constexpr unsigned char kBracketOpen[2] = {0x81, 0x79};   // 【
constexpr unsigned char kBracketClose[2] = {0x81, 0x7A};  // 】

constexpr std::array<bool, 256> kLetters = [] {
  std::array<bool, 256> table{};
  for (int c = 'a'; c <= 'z'; ++c) table[c] = table[c - 'a' + 'A'] = true;
  table['_'] = true;
  return table;
}();
bool IsLetter(unsigned char c) {
  return kLetters[c];
}

// Full-width digits with a full-width minus, leading zeros left out.
void AppendFullWidthNumber(std::string& out, int32_t value) {
  int64_t v = value;
  if (v < 0) {
    out += "\x81\x7c";  // －
    v = -v;
  }
  std::string digits = std::to_string(v);
  for (char d : digits) {
    out += static_cast<char>(0x82);
    out += static_cast<char>(0x4F + (d - '0'));
  }
}

// The inline commands of display text that take a number: `!d`, `!w` and `!s`.
bool InlineTakesNumber(unsigned char c) {
  return c == 'd' || c == 'w' || c == 's';
}

// The deferred page clear before text or a text tag.
void PageClearBeforeText(Engine& engine, bool onlyIfNotTaken) {
  if (!engine.text.pageClearPending) return;
  DeferredPageClear(engine);
  if (engine.text.savePointPending && (!onlyIfNotTaken || !engine.interp.savePointTaken)) {
    TakeSavePoint(engine);
    SettleSavePoint(engine);
  }
}

void CheckTraps(Engine& engine) {
  TrapState& t = engine.interp.traps;
  Window& w = engine.window;
  if (t.timerTrap == 1) {
    if (!t.timerLabel.empty() &&
        static_cast<int32_t>(engine.platform.clock->NowMs() - t.timerDeadline) >= 0 &&
        t.timerState != 2) {
      if (t.timerState == 1) {
        t.timerState = 2;
      } else {
        std::string label = t.timerLabel;
        t.timerLabel.clear();
        JumpToLabel(engine, label);
      }
    }
    return;
  }
  if (t.clickLabel.empty()) return;
  bool fire = false;
  bool fromQueue = false;
  Message m;
  if (t.rTrap == 0 && engine.platform.host->Peek(m, true, Msg::LButtonUp, Msg::LButtonUp)) {
    fire = fromQueue = true;
  } else if ((t.trap2 && t.rTrap == 0 && w.skipMode) || (t.rTrap == 0 && w.leftClicked) ||
             (w.rightClicked && (t.lrTrap || t.rTrap))) {
    fire = true;
  }
  if (!fire) return;
  if (t.clickState == 2) return;
  if (t.clickState == 1) {
    t.clickState = 2;
    w.leftClicked = w.rightClicked = 0;
    return;
  }
  if (!fromQueue) w.leftClicked = w.rightClicked = 0;
  std::string label = t.clickLabel;
  t.clickLabel.clear();
  JumpToLabel(engine, label);
}

// The text tag and the pretextgosub call push their return position like gosub; a full stack
// is an error box instead of a call that could never return.
void PushTextTagCall(Engine& engine, int32_t position) {
  if (!engine.interp.callStack.Push(position))
    ReportFatalError(engine, text_sjis::kTitleStack, text_sjis::kMsgTextTagOverflow);
}

// Text tag of pretextgosub: `[` (or the full-width bracket in zenkakko mode).
void RunTextTag(Engine& engine) {
  SettleSavePoint(engine);
  Interpreter& in = engine.interp;
  std::string& buf = in.script.buffer;
  int32_t& pos = in.position;
  if (static_cast<unsigned char>(buf[pos]) == kBracketOpen[0]) {
    buf[pos] = buf[pos + 1] = '[';
    ++pos;
    for (size_t p = pos; p + 1 < buf.size(); ++p) {
      if (static_cast<unsigned char>(buf[p]) == kBracketClose[0] &&
          static_cast<unsigned char>(buf[p + 1]) == kBracketClose[1]) {
        buf[p] = buf[p + 1] = ']';
        break;
      }
    }
  }
  PageClearBeforeText(engine, false);
  if (buf[pos + 1] == '[') ++pos;
  PushTextTagCall(engine, pos);
  std::string tag;
  for (int32_t p = pos + 1; buf[p] != ']' && buf[p] != '\0'; ++p) tag += buf[p];
  SetPageTag(engine, tag);
  JumpToLabel(engine, in.modes.pretextgosubLabel);
  engine.text.savePointPending = 0;
  engine.text.tagHandled = 1;
}

// Two-byte characters of a display-text statement: its cells for auto mode's time per character.
int32_t TwoByteCells(const std::string& text) {
  int32_t cells = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (!IsSjisLead(static_cast<unsigned char>(text[i]))) continue;
    ++cells;
    ++i;
  }
  return cells;
}

// Collects one display-text statement and hands it to the writer.
void RunDisplayText(Engine& engine) {
  Interpreter& in = engine.interp;
  TextState& text = engine.text;
  const std::string& buf = in.script.buffer;
  int32_t& pos = in.position;
  // Text changes the saved state: a save point taken at the start of this statement is
  // recorded before it.
  SettleSavePoint(engine);
  PageClearBeforeText(engine, true);
  bool lineStart = pos == 0 || buf[pos - 1] == '\n' || buf[pos - 1] == '\r';
  if (!text.tagHandled && in.modes.pretextgosub && lineStart) {
    if (!in.savePointTaken && in.phase == 0 && engine.textWindow.cursorLine == 0 &&
        engine.textWindow.cursorColumn == 0 && text.savePointPending) {
      TakeSavePoint(engine);
    }
    SettleSavePoint(engine);
    PushTextTagCall(engine, pos);
    SetPageTag(engine, {});
    JumpToLabel(engine, in.modes.pretextgosubLabel);
    text.savePointPending = 0;
    text.tagHandled = 1;
    return;
  }
  if (in.phase == 1)
    ReportFatalError(engine, text_sjis::kTitleDefineBlock, text_sjis::kMsgTextInDefine);
  text.tagHandled = 0;
  std::string out;
  bool braces = false;
  bool endedAtLine = true;
  for (;;) {
    if (out.size() >= static_cast<size_t>(kMaxDisplayText)) break;
    unsigned char c = static_cast<unsigned char>(buf[pos]);
    if (c == '\0') break;
    if (IsSjisLead(c)) {
      out += static_cast<char>(c);
      if (buf[pos + 1] != '\0') out += buf[pos + 1];
      pos += buf[pos + 1] != '\0' ? 2 : 1;
      continue;
    }
    if (c == '{' || c == '}') {
      braces = c == '{';
      out += static_cast<char>(c);
      ++pos;
      continue;
    }
    if (braces && c != '\n') {
      out += static_cast<char>(c);
      ++pos;
      continue;
    }
    if (c == '\n') {
      if (!in.modes.pagetag) break;
      int columns = std::max(1, engine.textWindow.textColumns);
      size_t chars = 0;
      for (size_t i = 0; i < out.size(); ++i, ++chars) {
        if (IsSjisLead(static_cast<unsigned char>(out[i]))) ++i;
      }
      while (chars % columns != 0) {
        out.append(reinterpret_cast<const char*>(kFullWidthSpace), 2);
        ++chars;
      }
      ++pos;
      continue;
    }
    if ((in.modes.textgosub || in.modes.pagetag) && (c == '@' || c == '\\')) {
      out += static_cast<char>(c);
      ++pos;
      endedAtLine = false;
      break;
    }
    if (c == '$' || c == '%' || c == '?') {
      if (c != '$' && pos >= 2 && buf[pos - 2] == '!') {
        // `!d`, `!w` and `!s` read decimal digits: their variable's value goes in as such (a
        // negative one as 0); after any other `!` the character stays as it stands.
        if (InlineTakesNumber(static_cast<unsigned char>(buf[pos - 1]))) {
          out += std::to_string(std::max(ReadNumericOperand(engine), 0));
          continue;
        }
        out += static_cast<char>(c);
        ++pos;
        continue;
      }
      if (c == '$') {
        out += ReadStringExpression(engine);
      } else {
        AppendFullWidthNumber(out, ReadNumericOperand(engine));
      }
      continue;
    }
    out += static_cast<char>(c);
    ++pos;
  }
  if (endedAtLine) {
    if (in.modes.linepage) {
      out += '\\';
    } else if (in.modes.linepage2) {
      out += engine.textWindow.cursorLine < engine.textWindow.textLines - in.modes.linepage2Lines
                 ? '@'
                 : '\\';
    }
  }
  text.lastTextCells = TwoByteCells(out);
  WriteText(engine, out);
  if (in.rmenuResetPending) GameReset(engine);
}

void RunEnglishLine(Engine& engine) {
  Interpreter& in = engine.interp;
  const std::string& buf = in.script.buffer;
  int32_t& pos = in.position;
  ++pos;
  std::string out;
  while (out.size() < static_cast<size_t>(kMaxDisplayText)) {
    char c = buf[pos];
    if (c == '\n' || c == '\r' || c == '\0' || c == '@' || c == '\\') break;
    out += c;
    ++pos;
  }
  if (out.size() % 2 != 0) out += ' ';
  // Two letters share a cell.
  engine.text.lastTextCells = static_cast<int32_t>(out.size() / 2);
  if (buf[pos] == '@' || buf[pos] == '\\') out += buf[pos++];
  WriteText(engine, out);
  if (in.rmenuResetPending) GameReset(engine);
}

// A command statement: the word (from the cache when this position ran before) and its
// dispatch.
void RunCommandStatement(Engine& engine) {
  Interpreter& in = engine.interp;
  const int32_t start = in.position;
  std::vector<CommandCacheEntry>& cache = in.cache.commandCache;
  // The cache is empty or has kCommandCacheSize entries.
  CommandCacheEntry* entry =
      cache.empty() ? nullptr
                    : cache.data() + (static_cast<size_t>(start) & (kCommandCacheSize - 1));
  if (entry && entry->position == start && entry->userCount == in.userCommands.size()) {
    std::memcpy(engine.word, entry->word, sizeof(entry->word));  // a fixed size copies fastest
    engine.wordLength = entry->length;
    engine.wordHash = entry->hash;
    engine.wordLabelIndex = -1;
    in.position = entry->end;
    if (in.commandHook) in.commandHook(engine);
    const BuiltinCommand* command = entry->command;
    if (!in.rmenuResetPending && RunsDirectly(command, in.phase)) {
      command->handler(engine);
    } else {
      DispatchCommand(engine);
    }
    return;
  }
  ReadWord(engine);
  if (in.commandHook) in.commandHook(engine);
  const BuiltinCommand* command = ResolveBuiltin(engine);
  if (!command) {
    DispatchCommand(engine);
    return;
  }
  if (entry && engine.wordLength <= kCachedWordLength) {
    entry->position = start;
    entry->end = in.position;
    entry->hash = engine.wordHash;
    entry->userCount = static_cast<uint32_t>(in.userCommands.size());
    entry->command = command;
    entry->length = static_cast<uint8_t>(engine.wordLength);
    std::memcpy(entry->word, engine.word, engine.wordLength + 1);
  }
  RunBuiltin(engine, command);
}

// One statement by the byte at the position; returns true for a command statement.
bool RunStatement(Engine& engine) {
  Interpreter& in = engine.interp;
  const std::string& buf = in.script.buffer;
  int32_t& pos = in.position;
  unsigned char c = static_cast<unsigned char>(buf[pos]);
  // Letters first: no other statement kind begins with one.
  if (IsLetter(c)) {
    RunCommandStatement(engine);
    return true;
  }
  switch (c) {
    case '\0':
      ReportFatalError(engine, text_sjis::kTitleScript, text_sjis::kMsgEndOfScript);
    case '\t':
    case '\n':
    case ' ':
    case ':':
    case '~':
      ++pos;
      return false;
    case ';':
      while (buf[pos] != '\n' && buf[pos] != '\0') ++pos;
      return false;
    case '*': {
      std::string_view name = ReadLabelView(engine);
      int32_t index = FindLabelIndex(in.script, name);
      if (index >= 0) {
        LogLabelOfTable(engine, index);
      } else {
        LogLabel(engine, name);
      }
      return false;
    }
    default:
      break;
  }
  if (in.modes.pretextgosub &&
      (c == '[' || (in.modes.zenkakko && c == kBracketOpen[0] &&
                    static_cast<unsigned char>(buf[pos + 1]) == kBracketOpen[1]))) {
    RunTextTag(engine);
    return false;
  }
  // Without pretextgosub a `[` is taken as `>` is: an English line in English mode.
  if ((c == '>' || c == '[') && in.modes.english) {
    RunEnglishLine(engine);
    return false;
  }
  RunDisplayText(engine);
  return false;
}

void MarkReadFlag(Engine& engine) {
  Interpreter& in = engine.interp;
  if (in.readFlags.empty()) return;
  size_t byte = static_cast<size_t>(in.position) / 8;
  bool hasBit = byte < in.readFlags.size();
  uint8_t bit = static_cast<uint8_t>(1u << (in.position % 8));
  if (engine.window.readSkip && !(hasBit && (in.readFlags[byte] & bit))) engine.window.skipMode = 0;
  if (hasBit) in.readFlags[byte] |= bit;
}

}  // namespace

void LogLabel(Engine& engine, std::string_view name) {
  NameLogAdd(engine.interp.labelLog, name);
}

namespace {

// Records a label of the table in the label log; the per-label flag spares the search once it
// is there.
void LogLabelOfTable(Engine& engine, int32_t index) {
  Interpreter& in = engine.interp;
  if (in.cache.labelLogged.size() != in.script.labels.size())
    in.cache.labelLogged.assign(in.script.labels.size(), 0);
  if (in.cache.labelLogged[index]) return;
  NameLogAdd(in.labelLog, in.script.labels[index].name);
  in.cache.labelLogged[index] = 1;
}

// Stops a run that has done busyWorkLimit of work with the clock standing still: the script
// loops without ever waiting, so a time limit could never end it.
void CheckBusy(Engine& engine) {
  Interpreter& in = engine.interp;
  const uint32_t now = engine.platform.clock->NowMs();
  if (now != in.busyClockSeen) {
    in.busyClockSeen = now;
    in.busyWork = 0;
    in.busyNextLook = kBusyCheckInterval;
    return;
  }
  if (in.busyWork >= in.busyWorkLimit) throw StopRun{StopRun::Reason::Busy};
  in.busyNextLook = in.busyWork + kBusyCheckInterval;
}

}  // namespace

void ChargeStatements(Engine& engine, uint64_t statements) {
  Interpreter& in = engine.interp;
  // The budget keeps at least the one statement that then ends the run; the busy guard looks
  // at the next statement, never in the middle of the work.
  if (in.statementBudget != 0)
    in.statementBudget = in.statementBudget > statements ? in.statementBudget - statements : 1;
  in.busyWork += statements;
}

void JumpToLabel(Engine& engine, std::string_view name) {
  // A name that the word reader just read is lower case and hashed already, and the label
  // reader may have found it in its cache.
  bool isWord = name.data() == engine.word && static_cast<int>(name.size()) == engine.wordLength;
  int32_t index = !isWord ? FindLabelIndex(engine.interp.script, name)
                  : engine.wordLabelIndex >= 0
                      ? engine.wordLabelIndex
                      : FindLoweredLabelIndex(engine.interp.script, name, engine.wordHash);
  if (index < 0) {
    ReportFatalError(engine, text_sjis::kTitleLabel,
                     FormatText(text_sjis::kFmtNoSuchLabel, {name}));
  }
  engine.interp.position = engine.interp.script.labels[index].position;
  LogLabelOfTable(engine, index);
}

void RunStatements(Engine& engine, int phase) {
  Interpreter& in = engine.interp;
  in.phase = phase;
  in.savePointTaken = 0;
  if (phase == 1) {
    JumpToLabel(engine, "define");
    in.traps.clickLabel.clear();
    in.defineFinished = 0;
  }
  SkipBlanks(engine);
  while (!in.restartRequest) {
    if (engine.window.resetRequest) {
      GameReset(engine);
      engine.window.resetRequest = 0;
    }
    // A load abandoned the waits that ran when it was made; from here on the game runs on
    // from the loaded statement.
    engine.window.gameLoaded = 0;
    CheckTraps(engine);
    if (phase == 0 && engine.textWindow.cursorLine == 0 && engine.textWindow.cursorColumn == 0 &&
        engine.text.savePointPending) {
      TakeSavePoint(engine);
    } else {
      SettleSavePoint(engine);
    }
    MarkReadFlag(engine);
    if (in.statementBudget != 0 && --in.statementBudget == 0)
      throw StopRun{StopRun::Reason::Timeout};
    if (++in.busyWork >= in.busyNextLook) CheckBusy(engine);
    bool command = RunStatement(engine);
    if (command && in.afterCommandHook) in.afterCommandHook(engine);
    if (command && ((phase == 1 && in.defineFinished) || engine.window.quitting)) return;
  }
}

}  // namespace mavelt
