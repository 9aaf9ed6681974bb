// The selection commands (the built-in lists and the custom kind with its buttons), their
// colours and sounds, and the text-side queries of the button commands: the text cursor's
// position and `tbtnwait`.

#include <algorithm>

#include "base/chars.h"
#include "core/command_args.h"
#include "core/dispatcher.h"
#include "core/engine.h"
#include "core/error_box.h"
#include "core/executor.h"
#include "core/interpreter_messages.h"
#include "core/messages.h"
#include "core/reader.h"
#include "core/save_state.h"
#include "graphics/button_wait.h"
#include "graphics/buttons.h"
#include "graphics/compose.h"
#include "graphics/effects.h"
#include "text/backlog.h"
#include "text/selection.h"
#include "text/selection_messages.h"
#include "text/text_window.h"
#include "ui/wait.h"

namespace mavelt {

namespace {

constexpr size_t kMaxVoiceName = 255;
constexpr std::string_view kCustomSelectionLabel = "customsel";
constexpr std::string_view kCselWord = "csel";

SelectionState& Selection(Engine& engine) {
  return engine.text.selection;
}

// Blanks, tabs and line feeds, which may stand around the items of a choice list.
void SkipListBlanks(Engine& engine) {
  const char* s = engine.interp.script.data();
  int32_t& pos = engine.interp.position;
  while (s[pos] == ' ' || s[pos] == '\t' || s[pos] == '\n' || s[pos] == '\r') ++pos;
}

// A comma after list blanks: read; otherwise the position stays where it was.
bool ListComma(Engine& engine) {
  const int32_t before = engine.interp.position;
  SkipListBlanks(engine);
  if (engine.interp.script.data()[engine.interp.position] == ',') {
    ++engine.interp.position;
    return true;
  }
  engine.interp.position = before;
  return false;
}

// Strings (with a label after each when labels is given); pairs with an empty string are
// read and left out.
void ReadChoices(Engine& engine, std::vector<std::string>& texts,
                 std::vector<std::string>* labels) {
  texts.clear();
  if (labels) labels->clear();
  do {
    SkipListBlanks(engine);
    std::string text = ReadStringExpression(engine);
    std::string label;
    if (labels) {
      ReadComma(engine);
      label = ReadLabel(engine);
    }
    if (text.empty()) continue;
    texts.push_back(std::move(text));
    if (labels) labels->push_back(std::move(label));
  } while (ListComma(engine));
}

// The choice list drawn from the text cursor; the chosen index, or -1 when there is nothing to
// act on (no choices, interrupted, or a reset).
int32_t RunChoices(Engine& engine) {
  SelectionState& sel = Selection(engine);
  // A list with no choice has nothing the player could take.
  if (sel.choiceTexts.empty()) return -1;
  const TextWindow& t = engine.textWindow;
  const int32_t chosen = RunList(engine, sel.choiceTexts, t.cursorColumn, t.cursorLine);
  if (WaitAbandonRequested(engine) || chosen < 0) return -1;
  ClearPage(engine);
  CommitPage(engine);
  return chosen;
}

void CmdSelect(Engine& engine) {
  SelectionState& sel = Selection(engine);
  ReadChoices(engine, sel.choiceTexts, &sel.choiceLabels);
  const int32_t chosen = RunChoices(engine);
  if (chosen < 0) return;
  JumpToLabel(engine, sel.choiceLabels[static_cast<size_t>(chosen)]);
}

void CmdSelgosub(Engine& engine) {
  SelectionState& sel = Selection(engine);
  ReadChoices(engine, sel.choiceTexts, &sel.choiceLabels);
  const int32_t chosen = RunChoices(engine);
  if (chosen < 0) return;
  CallStack& stack = engine.interp.callStack;
  if (stack.full()) {
    ReportFatalError(engine, text_sjis::kTitleStack, text_sjis::kMsgGosubOverflow);
  }
  stack.Push(engine.interp.position);
  JumpToLabel(engine, sel.choiceLabels[static_cast<size_t>(chosen)]);
}

void CmdSelnum(Engine& engine) {
  SelectionState& sel = Selection(engine);
  const int32_t v =
      ReadNumericVariable(engine, text_sjis::kTitleSyntax, text_sjis::kFmtFirstArgNumVar, "selnum");
  ReadComma(engine);
  ReadChoices(engine, sel.choiceTexts, nullptr);
  const int32_t chosen = RunChoices(engine);
  if (chosen < 0) return;
  StoreLimited(engine, v, chosen);
}

void CmdCsel(Engine& engine) {
  // csel ends the run of save points: the one taken at this statement keeps the state before it.
  SettleSavePoint(engine);
  SelectionState& sel = Selection(engine);
  ReadChoices(engine, sel.cselTexts, &sel.cselLabels);
  sel.cselCount = static_cast<int32_t>(sel.cselTexts.size());
  engine.text.savePointPending = 0;
  engine.textWindow.windowVisible = 1;
  AddDirtyScreen(engine);
  ComposeScreen(engine, nullptr);
  RunEffect(engine, kEffectInstant, 0, {}, nullptr);
  JumpToLabel(engine, kCustomSelectionLabel);
}

const std::string* CselText(Engine& engine, int32_t n) {
  const SelectionState& sel = Selection(engine);
  if (n < 0 || n >= static_cast<int32_t>(sel.cselTexts.size())) return nullptr;
  return &sel.cselTexts[static_cast<size_t>(n)];
}

// `cselbtn` choice, button value, x, y
void CmdCselbtn(Engine& engine) {
  const int32_t n = ReadNumber(engine);
  ReadComma(engine);
  const int32_t value = ReadNumber(engine);
  ReadComma(engine);
  const int32_t x = ReadNumber(engine);
  ReadComma(engine);
  const int32_t y = ReadNumber(engine);
  const std::string* text = CselText(engine, n);
  // A choice that `csel` did not record has no text to click.
  if (!text) return;
  const TextWindow& t = engine.textWindow;
  const int64_t bytes = static_cast<int64_t>(text->size());
  auto held = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 0, INT32_MAX)); };
  int32_t w = held(bytes * t.pitchX / 2), h = t.pitchY;
  if (t.vertical) {
    w = t.pitchX;
    h = held(bytes * t.pitchY / 2);
  }
  AppendButton(engine, MakeButton(value, x, y, w, h, -1 - n, 0));
}

void CmdSelectbtnwait(Engine& engine) {
  const int32_t v =
      ReadNumericVariable(engine, text_sjis::kTitleSyntax, text_sjis::kMsgSelectbtnwaitArgument);
  const SelectionState& sel = Selection(engine);
  auto draw = [&](int32_t entry, bool hovered) {
    const ButtonEntry& b = engine.graphics.buttons.entries[static_cast<size_t>(entry)];
    const std::string* text = CselText(engine, ChoiceOf(b));
    if (!text) return;
    int32_t x = -b.x, y = -b.y;
    DrawString(engine, *text, x, y, hovered ? sel.selectOnColor : sel.selectOffColor);
  };
  const ButtonWaitOutcome out =
      ButtonWait(engine, {.kind = ButtonWaitKind::Selection, .drawSelection = draw});
  if (out.abandoned) return;
  StoreLimited(engine, v, out.result);
}

void CmdCselgoto(Engine& engine) {
  const int32_t n = ReadNumber(engine);
  const SelectionState& sel = Selection(engine);
  // An index that `csel` did not record leads nowhere: the script goes on.
  if (n < 0 || n >= static_cast<int32_t>(sel.cselLabels.size())) return;
  ClearPage(engine);
  CommitPage(engine);
  JumpToLabel(engine, sel.cselLabels[static_cast<size_t>(n)]);
}

void CmdGetcselnum(Engine& engine) {
  const int32_t v =
      ReadNumericVariable(engine, text_sjis::kTitleSyntax, text_sjis::kMsgGetcselnumArgument);
  StoreLimited(engine, v, Selection(engine).cselCount);
}

void CmdGetcselstr(Engine& engine) {
  const int32_t v =
      ReadStringVariable(engine, text_sjis::kTitleSyntax, text_sjis::kMsgGetcselstrArgument);
  ReadComma(engine);
  const std::string* text = CselText(engine, ReadNumber(engine));
  engine.vars.strings[v] = text ? *text : std::string();
}

// Whether the statement at position p, after blanks, line feeds and comment lines, is `csel`.
bool CselStandsAt(const std::string& script, int32_t p) {
  const auto size = static_cast<int32_t>(script.size());
  for (;;) {
    while (p < size && (script[p] == ' ' || script[p] == '\t' || script[p] == '\n' ||
                        script[p] == '\r' || script[p] == ':')) {
      ++p;
    }
    if (p < size && script[p] == ';') {
      while (p < size && script[p] != '\n') ++p;
      continue;
    }
    break;
  }
  for (size_t i = 0; i < kCselWord.size(); ++i, ++p) {
    if (p >= size || ToAsciiLower(script[p]) != kCselWord[i]) return false;
  }
  const unsigned char after = p < size ? static_cast<unsigned char>(script[p]) : '\0';
  return !(IsAsciiLetter(after) || IsDigit(after) || after == '_');
}

void CmdNextcsel(Engine& engine) {
  const int32_t v =
      ReadNumericVariable(engine, text_sjis::kTitleError, text_sjis::kMsgNextcselArgument);
  const CallStack& stack = engine.interp.callStack;
  int32_t found = 0;
  if (stack.count > 0) {
    const int32_t at = stack.entries[static_cast<size_t>(stack.count - 1)];
    const std::string& script = engine.interp.script.buffer;
    if (at >= 0 && at < static_cast<int32_t>(script.size())) found = CselStandsAt(script, at);
  }
  StoreLimited(engine, v, found);
}

void CmdSelectcolor(Engine& engine) {
  SelectionState& sel = Selection(engine);
  sel.selectOnColor = ReadColor(engine);
  ReadComma(engine);
  sel.selectOffColor = ReadColor(engine);
}

void CmdMenuselectcolor(Engine& engine) {
  SelectionState& sel = Selection(engine);
  sel.menuOnColor = ReadColor(engine);
  ReadComma(engine);
  sel.menuOffColor = ReadColor(engine);
  ReadComma(engine);
  sel.menuNoDataColor = ReadColor(engine);
}

std::string ReadVoice(Engine& engine) {
  std::string name = ReadStringExpression(engine);
  if (name.size() > kMaxVoiceName) name.resize(kMaxVoiceName);
  return name;
}

void CmdSelectvoice(Engine& engine) {
  SelectionState& sel = Selection(engine);
  sel.selectOpenVoice = ReadVoice(engine);
  ReadComma(engine);
  sel.selectOverVoice = ReadVoice(engine);
  ReadComma(engine);
  sel.selectClickVoice = ReadVoice(engine);
}

void CmdMenuselectvoice(Engine& engine) {
  SelectionState& sel = Selection(engine);
  for (size_t i = 0; i < kMenuVoiceCount; ++i) {
    if (i > 0) ReadComma(engine);
    sel.menuVoices[i] = ReadVoice(engine);
  }
}

// `tbtnwait`: the page's text buttons are dropped without a wait.
void CmdTbtnwait(Engine& engine) {
  const int32_t v =
      ReadNumericVariable(engine, text_sjis::kTitleSyntax, text_sjis::kMsgTbtnwaitArgument);
  StoreLimited(engine, v, 0);
  engine.textWindow.links.clear();
  engine.textWindow.openLink = -1;
  engine.textWindow.hoveredTextButton = -1;
}

// The pixel of the cell at (column, line) of the text window.
void CursorPixel(const TextWindow& t, int32_t column, int32_t line, int32_t& x, int32_t& y) {
  if (t.vertical) {
    x = t.textLeft + (t.textColumns - line - 1) * t.pitchX;
    y = t.textTop + column * t.pitchY;
  } else {
    x = t.textLeft + column * t.pitchX;
    y = t.textTop + line * t.pitchY;
  }
}

void CmdGetcursorpos(Engine& engine) {
  const int32_t vx =
      ReadNumericVariable(engine, text_sjis::kTitleSyntax, text_sjis::kMsgGetcurposArguments);
  ReadComma(engine);
  const int32_t vy =
      ReadNumericVariable(engine, text_sjis::kTitleSyntax, text_sjis::kMsgGetcurposArguments);
  const TextWindow& t = engine.textWindow;
  int32_t x = 0, y = 0;
  CursorPixel(t, t.cursorColumn, t.cursorLine, x, y);
  StoreLimited(engine, vx, x);
  StoreLimited(engine, vy, y);
}

// `getcursorpos2`: where the writer's pen stood when it last waited for a click.
void CmdGetcursorpos2(Engine& engine) {
  const int32_t vx =
      ReadNumericVariable(engine, text_sjis::kTitleSyntax, text_sjis::kMsgGetcurpos2Arguments);
  ReadComma(engine);
  const int32_t vy =
      ReadNumericVariable(engine, text_sjis::kTitleSyntax, text_sjis::kMsgGetcurpos2Arguments);
  StoreLimited(engine, vx, engine.text.writer.waitPenX);
  StoreLimited(engine, vy, engine.text.writer.waitPenY);
}

constexpr CommandEntry kSelectionCommands[] = {
    {"select", CmdSelect},
    {"selgosub", CmdSelgosub},
    {"selnum", CmdSelnum},
    {"csel", CmdCsel},
    {"cselbtn", CmdCselbtn},
    {"selectbtnwait", CmdSelectbtnwait},
    {"cselgoto", CmdCselgoto},
    {"getcselnum", CmdGetcselnum},
    {"getcselstr", CmdGetcselstr},
    {"nextcsel", CmdNextcsel},
    {"selectcolor", CmdSelectcolor},
    {"menuselectcolor", CmdMenuselectcolor},
    {"selectvoice", CmdSelectvoice},
    {"menuselectvoice", CmdMenuselectvoice},
    {"tbtnwait", CmdTbtnwait},
    {"getcursorpos", CmdGetcursorpos},
    {"getcursorpos2", CmdGetcursorpos2},
};

}  // namespace

CommandTable SelectionCommands() {
  return kSelectionCommands;
}

}  // namespace mavelt
