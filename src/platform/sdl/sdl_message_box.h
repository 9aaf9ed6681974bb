#pragma once

// Message boxes through SDL_ShowMessageBox, with Japanese button texts.

#include <SDL.h>

#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace mavelt {

// The buttons of a box, left to right: the first is Enter's, the last Escape's and the answer
// of a box closed without a button. Texts in UTF-8.
struct MessageBoxChoice {
  MessageBoxResult result;
  const char* text;
};
std::vector<MessageBoxChoice> MessageBoxChoices(MessageBoxButtons buttons);

// Texts are Shift-JIS and converted here. When no box can be shown, the text goes to stderr
// and the answer is the box's cautious one (No, Cancel; OK for a box with only OK).
MessageBoxResult ShowSdlMessageBox(SDL_Window* parent, std::string_view text_sjis,
                                   std::string_view title_sjis, MessageBoxButtons buttons,
                                   MessageBoxIcon icon);

}  // namespace mavelt
