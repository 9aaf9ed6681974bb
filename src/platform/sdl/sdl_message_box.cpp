/*
 * Shows a modal box through SDL and turns the pressed button back into the engine's result.
 * MessageBoxChoices fixes the buttons and their order, and ShowSdlMessageBox relies on that order
 * for the Enter and Escape keys, for the button identifiers and for the fallback answer.
 */
#include "platform/sdl/sdl_message_box.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/encoding.h"

namespace mavelt {

namespace {

// Button texts (UTF-8, for SDL).
constexpr const char* kButtonYes = "\xe3\x81\xaf\xe3\x81\x84";             // はい
constexpr const char* kButtonNo = "\xe3\x81\x84\xe3\x81\x84\xe3\x81\x88";  // いいえ
constexpr const char* kButtonOk = "OK";                                    // OK
constexpr const char* kButtonCancel =
    "\xe3\x82\xad\xe3\x83\xa3\xe3\x83\xb3\xe3\x82\xbb\xe3\x83\xab";  // キャンセル

constexpr Uint32 kDefault = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
constexpr Uint32 kEscape = SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;

// SDL knows only error, warning and information boxes, so a question or a box without an icon
// becomes information.
Uint32 FlagsFor(MessageBoxIcon icon) {
  switch (icon) {
    case MessageBoxIcon::Warning:
      return SDL_MESSAGEBOX_WARNING;
    case MessageBoxIcon::Stop:
      return SDL_MESSAGEBOX_ERROR;
    case MessageBoxIcon::Information:
    case MessageBoxIcon::Question:
    case MessageBoxIcon::None:
      break;
  }
  return SDL_MESSAGEBOX_INFORMATION;
}

}  // namespace

// The cautious answer must stay last, because the caller gives it to Escape and to a box closed
// without a button.
std::vector<MessageBoxChoice> MessageBoxChoices(MessageBoxButtons buttons) {
  switch (buttons) {
    case MessageBoxButtons::YesNo:
      return {{MessageBoxResult::Yes, kButtonYes}, {MessageBoxResult::No, kButtonNo}};
    case MessageBoxButtons::OkCancel:
      return {{MessageBoxResult::Ok, kButtonOk}, {MessageBoxResult::Cancel, kButtonCancel}};
    case MessageBoxButtons::Ok:
      break;
  }
  return {{MessageBoxResult::Ok, kButtonOk}};
}

MessageBoxResult ShowSdlMessageBox(SDL_Window* parent, std::string_view text_sjis,
                                   std::string_view title_sjis, MessageBoxButtons buttons,
                                   MessageBoxIcon icon) {
  std::string text = SjisToUtf8(text_sjis);
  std::string title = SjisToUtf8(title_sjis);
  const std::vector<MessageBoxChoice> choices = MessageBoxChoices(buttons);
  std::vector<SDL_MessageBoxButtonData> data;
  for (size_t i = 0; i < choices.size(); ++i) {
    // For Yes and No, Yes gets Enter and identifier 0, No gets Escape and identifier 1. A lone OK
    // is first and last at once and gets both keys.
    Uint32 flags = 0;
    if (i == 0) flags |= kDefault;
    if (i + 1 == choices.size()) flags |= kEscape;
    data.push_back({flags, static_cast<int>(i), choices[i].text});
  }
  SDL_MessageBoxData box{};
  box.flags = FlagsFor(icon) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  box.window = parent;
  // The box only points into title, text and data, so these must live until SDL_ShowMessageBox
  // returns.
  box.title = title.c_str();
  box.message = text.c_str();
  box.numbuttons = static_cast<int>(data.size());
  box.buttons = data.data();
  int pressed = -1;
  if (SDL_ShowMessageBox(&box, &pressed) != 0) {
    std::fprintf(stderr, "%s\n%s\n", title.c_str(), text.c_str());
    pressed = -1;
  }
  // SDL reports -1 for a box closed without a button, which fails this test just as a failed call
  // does.
  if (pressed >= 0 && pressed < static_cast<int>(choices.size())) return choices[pressed].result;
  // Closed without a button, or not shown: the cautious answer.
  return choices.back().result;
}

}  // namespace mavelt
