// Message boxes and the text-entry dialog: `mesbox`, `yesnobox`, `okcancelbox`, `input`,
// `inputstr` and `inputnum`.

#include <string_view>

#include "base/chars.h"
#include "core/command_args.h"
#include "core/engine.h"
#include "core/messages.h"
#include "core/reader.h"
#include "datafiles/datafile_messages.h"
#include "datafiles/datafile_tables.h"

namespace mavelt {

namespace {

// The maximum length that selects numeric entry.
constexpr int32_t kNumericEntry = -1;

// Timer 1 stands still while a script's message box is up.
MessageBoxResult ShowBox(Engine& engine, std::string_view text, std::string_view title,
                         MessageBoxButtons buttons) {
  Window& w = engine.window;
  Host& host = *engine.platform.host;
  const bool timer = w.timerRunning;
  if (timer) host.StopTimer(kMainTimerId);
  const MessageBoxResult r =
      engine.platform.chrome->MessageBox(text, title, buttons, MessageBoxIcon::None);
  if (timer) host.StartTimer(kMainTimerId, kMainTimerPeriodMs);
  return r;
}

// `mesbox` text, title.
void CmdMesbox(Engine& engine) {
  const std::string text = ReadStringExpression(engine);
  ReadComma(engine);
  const std::string title = ReadStringExpression(engine);
  ShowBox(engine, text, title, MessageBoxButtons::Ok);
}

// `yesnobox` and `okcancelbox` %v, text, title: 1 for Yes or OK, else 0.
void QuestionBox(Engine& engine, std::string_view message, MessageBoxButtons buttons) {
  const int32_t v = ReadNumericVariable(engine, text_sjis::kTitleSyntax, message);
  ReadComma(engine);
  const std::string text = ReadStringExpression(engine);
  ReadComma(engine);
  const std::string title = ReadStringExpression(engine);
  const MessageBoxResult r = ShowBox(engine, text, title, buttons);
  engine.vars.numeric[v] = r == MessageBoxResult::Yes || r == MessageBoxResult::Ok ? 1 : 0;
}

void CmdYesnobox(Engine& engine) {
  QuestionBox(engine, text_sjis::kMsgYesnoboxNeedsNumVar, MessageBoxButtons::YesNo);
}

void CmdOkcancelbox(Engine& engine) {
  QuestionBox(engine, text_sjis::kMsgOkcancelboxNeedsNumVar, MessageBoxButtons::OkCancel);
}

// What the dialog's button checks: a number (digits, a leading minus, or nothing) for numeric
// entry; else a text that is not empty, not longer than the maximum (compared unsigned, so a
// maximum below -1 takes any length) and, with full-width set, only two-byte characters.
std::optional<std::string> CheckEntry(const std::string& text, int32_t maxLength,
                                      int32_t fullWidth) {
  if (maxLength == kNumericEntry) {
    for (size_t i = 0; i < text.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(text[i]);
      if (!IsDigit(c) && !(i == 0 && c == '-')) return std::string(text_sjis::kMsgEnterNumber);
    }
    return std::nullopt;
  }
  if (text.empty()) return std::string(text_sjis::kMsgEnterText);
  if (text.size() > static_cast<uint32_t>(maxLength))
    return std::string(text_sjis::kMsgTextTooLong);
  if (fullWidth && !IsAllDoubleByte(text)) return std::string(text_sjis::kMsgAllFullWidth);
  return std::nullopt;
}

// The dialog: the prompt, the default text, then the maximum length and the full-width flag
// (for `input` and `inputstr`), then the four optional size numbers. Escape gives the default
// text back, and does nothing when it is empty.
std::string RunInputDialog(Engine& engine, std::string prompt, std::string initial,
                           int32_t maxLength, int32_t fullWidth) {
  InputDialogRequest request;
  request.title_sjis = maxLength == kNumericEntry ? std::string(text_sjis::kTitleNumberInput)
                                                  : std::string(text_sjis::kTitleTextInput);
  request.prompt_sjis = std::move(prompt);
  request.initial_sjis = initial;
  request.cancellable = !initial.empty();
  if (ReadOptionalComma(engine)) {
    request.dialogWidth = ReadNumber(engine);
    ReadComma(engine);
    request.dialogHeight = ReadNumber(engine);
    ReadComma(engine);
    request.editWidth = ReadNumber(engine);
    ReadComma(engine);
    request.editHeight = ReadNumber(engine);
  }
  std::optional<std::string> text = engine.platform.chrome->InputDialog(
      request, [&](const std::string& t) { return CheckEntry(t, maxLength, fullWidth); });
  return text ? std::move(*text) : initial;
}

// `input` $v, prompt, default, maximum length, full-width[, sizes] and `inputstr` without the
// default.
void TextInput(Engine& engine, std::string_view message, bool withDefault) {
  const int32_t v = ReadStringVariable(engine, text_sjis::kTitleSyntax, message);
  ReadComma(engine);
  std::string prompt = ReadStringExpression(engine);
  std::string initial;
  if (withDefault) {
    ReadComma(engine);
    initial = ReadStringExpression(engine);
  }
  ReadComma(engine);
  const int32_t maxLength = ReadNumber(engine);
  ReadComma(engine);
  const int32_t fullWidth = ReadNumber(engine);
  engine.vars.strings[v] =
      RunInputDialog(engine, std::move(prompt), std::move(initial), maxLength, fullWidth);
}

void CmdInput(Engine& engine) {
  TextInput(engine, text_sjis::kMsgInputNeedsStrVar, true);
}

void CmdInputstr(Engine& engine) {
  TextInput(engine, text_sjis::kMsgInputstrNeedsStrVar, false);
}

// `inputnum` %v, prompt[, sizes]: the leading number of the entry.
void CmdInputnum(Engine& engine) {
  const int32_t v =
      ReadNumericVariable(engine, text_sjis::kTitleSyntax, text_sjis::kMsgInputnumNeedsNumVar);
  ReadComma(engine);
  std::string prompt = ReadStringExpression(engine);
  const std::string text = RunInputDialog(engine, std::move(prompt), {}, kNumericEntry, 0);
  engine.vars.numeric[v] = LeadingDecimal(text, Overflow::Saturate);
}

constexpr CommandEntry kDialogCommands[] = {
    {"mesbox", CmdMesbox}, {"yesnobox", CmdYesnobox}, {"okcancelbox", CmdOkcancelbox},
    {"input", CmdInput},   {"inputstr", CmdInputstr}, {"inputnum", CmdInputnum},
};

}  // namespace

std::span<const CommandEntry> DialogCommands() {
  return kDialogCommands;
}

}  // namespace mavelt
