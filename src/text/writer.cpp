#include "core/engine.h"
#include "platform/encoding.h"
#include "text/click_wait.h"
#include "text/text_state.h"

namespace mavelt {

// Records the text and makes its waits: `@` waits for a click, `\\` for a click and then clears
// the page before the next text.
void WriteText(Engine& engine, const std::string& text) {
  engine.text.dump.written.push_back(text);
  bool braces = false;
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (IsSjisLead(c)) {
      ++i;
      continue;
    }
    if (c == '{' || c == '}') braces = c == '{';
    if (braces) continue;
    if (c == '@') ClickWait(engine);
    if (c == '\\') {
      ClickWait(engine);
      engine.text.pageClearPending = 1;
    }
  }
}

void DeferredPageClear(Engine& engine) {
  engine.text.pageClearPending = 0;
  engine.text.cursorLine = 0;
  engine.text.cursorColumn = 0;
}

void TextEngineStart(Engine& engine) {
  engine.text.pageClearPending = 0;
}

void TextGameReset(Engine& engine) {
  TextState& t = engine.text;
  t.tagHandled = 0;
  t.savePointPending = 1;
  t.textMode = 1;
  t.eraseWindow = 1;
  t.cursorLine = 0;
  t.cursorColumn = 0;
  t.textColumns = 23;
  t.textLines = 16;
}

}  // namespace mavelt
