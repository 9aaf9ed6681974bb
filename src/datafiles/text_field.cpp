// `textfield` $v, left, top, right, bottom, character width, character height, full-width: a
// one-line edit field over the game screen. The engine keeps the field's text and takes the
// keys and characters typed while it is open (the window procedure never sees them, as with a
// focused edit control); the chrome draws it. Tab or Enter ends the entry (Tab with
// `lastResult` 1); Escape ends an empty field and empties any other.

#include <string_view>

#include "base/chars.h"
#include "core/command_args.h"
#include "core/engine.h"
#include "core/messages.h"
#include "core/reader.h"
#include "datafiles/datafile_messages.h"
#include "datafiles/datafile_tables.h"
#include "ui/wait.h"

namespace mavelt {

namespace {

// The field's text is taken with at most this many bytes.
constexpr size_t kMaxFieldBytes = 255;
constexpr uint32_t kBackspace = 8;
constexpr uint32_t kFirstPrintable = 0x20;
constexpr uint32_t kDelete = 0x7F;
constexpr uint32_t kLastByte = 0xFF;

// Where the last character of a Shift-JIS text begins.
size_t LastCharacterStart(std::string_view text) {
  size_t start = 0;
  for (size_t i = 0; i < text.size();) {
    start = i;
    i += IsSjisLead(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
  }
  return start;
}

// Shows the field while it lives, also when the command is left by an exception.
class ShownField {
 public:
  ShownField(Chrome& chrome, const TextFieldView& view) : chrome_(chrome) {
    chrome_.SetTextField(&view);
  }
  ~ShownField() { chrome_.SetTextField(nullptr); }
  ShownField(const ShownField&) = delete;
  ShownField& operator=(const ShownField&) = delete;

 private:
  Chrome& chrome_;
};

void CmdTextfield(Engine& engine) {
  engine.interp.lastResult = 0;
  const int32_t v =
      ReadStringVariable(engine, text_sjis::kTitleError, text_sjis::kMsgTextfieldNeedsStrVar);
  int32_t numbers[7] = {};
  for (int32_t& n : numbers) {
    ReadComma(engine);
    n = ReadNumber(engine);
  }
  const auto [left, top, right, bottom, charWidth, charHeight, fullWidth] = numbers;
  TextFieldView view;
  view.left = left;
  view.top = top;
  view.width = right - left + 1;
  view.height = bottom - top + 1;
  view.charWidth = charWidth;
  view.charHeight = charHeight;
  view.text_sjis = std::string(SjisPrefix(engine.vars.strings[v], kMaxFieldBytes));
  Chrome& chrome = *engine.platform.chrome;
  ShownField shown(chrome, view);

  bool done = false;
  auto changed = [&] { chrome.SetTextField(&view); };
  // The field's keys: Tab, Enter and Escape end or empty it; typed characters edit it.
  auto intercept = [&](const Message& m) {
    if (m.msg == Msg::KeyDown) {
      switch (m.wParam) {
        case vk::kTab:
          engine.interp.lastResult = 1;
          done = true;
          return true;
        case vk::kReturn:
          done = true;
          return true;
        case vk::kEscape:
          if (view.text_sjis.empty()) {
            done = true;
          } else {
            view.text_sjis.clear();
            changed();
          }
          return true;
        default:
          return false;
      }
    }
    if (m.msg != Msg::Char) return false;
    const uint32_t c = m.wParam;
    if (c == kBackspace && !view.text_sjis.empty()) {
      view.text_sjis.resize(LastCharacterStart(view.text_sjis));
      changed();
    } else if (c >= kFirstPrintable && c != kDelete && c <= kLastByte &&
               view.text_sjis.size() < kMaxFieldBytes) {
      view.text_sjis += static_cast<char>(c);
      changed();
    }
    return true;
  };
  for (;;) {
    const WaitResult r =
        Wait(engine, {.done = [&](const Message*) { return done; }, .intercept = intercept});
    // A reset, a load or the end of the program leaves the variable as it was.
    if (r == WaitResult::Abandoned) return;
    done = false;
    const std::string text(SjisPrefix(view.text_sjis, kMaxFieldBytes));
    if (fullWidth && !text.empty() && !IsAllDoubleByte(text)) {
      chrome.MessageBox(text_sjis::kMsgAllFullWidth, text_sjis::kTitleTextInput,
                        MessageBoxButtons::Ok, MessageBoxIcon::None);
      continue;
    }
    engine.vars.strings[v] = text;
    return;
  }
}

constexpr CommandEntry kTextFieldCommands[] = {
    {"textfield", CmdTextfield},
};

}  // namespace

std::span<const CommandEntry> TextFieldCommands() {
  return kTextFieldCommands;
}

}  // namespace mavelt
