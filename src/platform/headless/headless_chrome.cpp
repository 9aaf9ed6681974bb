/*
 * Stands in for modal windows: each call takes the next scripted answer, which may move the
 * virtual clock forward to that answer's time, and falls back to a default when none is left. What
 * was shown and how it closed is then recorded, so the lists follow the order in which the boxes
 * closed.
 */
#include "platform/headless/headless_chrome.h"

#include <charconv>

#include "platform/encoding.h"

namespace mavelt {

MessageBoxResult HeadlessChrome::MessageBox(std::string_view text_sjis, std::string_view title_sjis,
                                            MessageBoxButtons buttons, MessageBoxIcon icon) {
  MessageBoxResult result =
      buttons == MessageBoxButtons::YesNo ? MessageBoxResult::Yes : MessageBoxResult::Ok;
  if (auto answer = events_.TakeAnswer()) {
    const std::string& a = answer->text;
    // Any text but "no" and "cancel" is a positive answer. A box with only OK uses up an answer
    // too, but its result stays Ok.
    bool positive = !(a == "no" || a == "cancel");
    if (buttons == MessageBoxButtons::YesNo) {
      result = positive ? MessageBoxResult::Yes : MessageBoxResult::No;
    } else if (buttons == MessageBoxButtons::OkCancel) {
      result = positive ? MessageBoxResult::Ok : MessageBoxResult::Cancel;
    }
  }
  boxes_.push_back({std::string(title_sjis), std::string(text_sjis), buttons, result});
  return result;
}

std::optional<std::string> HeadlessChrome::InputText(std::string_view prompt_sjis,
                                                     std::string_view title_sjis,
                                                     std::string_view initial_sjis) {
  // An empty optional means cancelled, which differs from an empty string that was entered.
  std::optional<std::string> result = std::string(initial_sjis);
  if (auto answer = events_.TakeAnswer()) {
    if (answer->text == "cancel") {
      result.reset();
    } else {
      result = Utf8ToSjis(answer->text);
    }
  }
  boxes_.push_back({std::string(title_sjis), std::string(prompt_sjis), MessageBoxButtons::OkCancel,
                    result ? MessageBoxResult::Ok : MessageBoxResult::Cancel});
  return result;
}

std::optional<std::string> HeadlessChrome::InputDialog(const InputDialogRequest& request,
                                                       const InputCheck& check) {
  for (;;) {
    std::optional<InputEvent> answer = events_.TakeAnswer();
    std::string text = request.initial_sjis;
    if (answer && answer->text == "cancel") {
      // The refused "cancel" is already used up, so the loop goes on to the next answer, or to the
      // initial text when there is none.
      if (!request.cancellable) continue;  // Escape does nothing here
      boxes_.push_back({request.title_sjis, request.prompt_sjis, MessageBoxButtons::OkCancel,
                        MessageBoxResult::Cancel});
      return std::nullopt;
    }
    if (answer) text = Utf8ToSjis(answer->text);
    // The limit counts Shift-JIS bytes, so it applies after the conversion: 8 bytes hold only four
    // double-byte characters. It also cuts the initial text.
    if (text.size() > request.maxBytes) text.resize(request.maxBytes);
    boxes_.push_back({request.title_sjis, request.prompt_sjis, MessageBoxButtons::OkCancel,
                      MessageBoxResult::Ok});
    // The entry is recorded before it is checked, so a refused text leaves two boxes: the input
    // and the refusal.
    std::optional<std::string> refusal = check(text);
    if (!refusal) return text;
    // The refusal's box has only OK: it takes no answer.
    boxes_.push_back({request.title_sjis, *refusal, MessageBoxButtons::Ok, MessageBoxResult::Ok});
    // Without an answer the same initial text would be tried and refused again without end.
    if (!answer) throw StopRun{StopRun::Reason::Idle};
  }
}

}  // namespace mavelt

namespace mavelt {

DialogEnd HeadlessChrome::RunDialog(DialogModel& dialog) {
  DialogEnd end = DialogEnd::Accepted;
  if (auto answer = events_.TakeAnswer()) {
    std::string_view rest = answer->text;
    // Tokens are applied from left to right: "3=1 5=40 cancel" sets control 3 to 1 and control 5
    // to 40, then ends as Cancelled. Settings reach the dialog even when it is cancelled.
    while (!rest.empty()) {
      size_t space = rest.find(' ');
      std::string_view token = rest.substr(0, space);
      rest = space == std::string_view::npos ? std::string_view() : rest.substr(space + 1);
      if (token.empty()) continue;
      if (token == "ok" || token == "cancel") {
        end = token == "ok" ? DialogEnd::Accepted : DialogEnd::Cancelled;
        continue;
      }
      size_t equals = token.find('=');
      if (equals == std::string_view::npos) continue;
      int id = 0, value = 0;
      auto [idEnd, idError] = std::from_chars(token.data(), token.data() + equals, id);
      auto [valueEnd, valueError] =
          std::from_chars(token.data() + equals + 1, token.data() + token.size(), value);
      // A token counts only when both sides start with a number that fits an int; "x=3" is skipped
      // and the rest still applies.
      if (idError == std::errc() && valueError == std::errc()) dialog.Set(id, value);
    }
  }
  dialogs_.push_back(dialog);
  // Only the kept copy loses its callback; the caller's dialog still has its own.
  dialogs_.back().changed = nullptr;
  return end;
}

}  // namespace mavelt
