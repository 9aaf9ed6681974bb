#include "core/engine.h"
#include "platform/encoding.h"
#include "text/click_wait.h"
#include "text/text_state.h"
#include "text/text_window.h"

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
    // An abandoned wait leaves the rest of the statement unwritten.
    if (c == '@' && ClickWait(engine) == WaitResult::Abandoned) return;
    if (c == '\\') {
      if (ClickWait(engine) == WaitResult::Abandoned) return;
      engine.text.pageClearPending = 1;
    }
  }
}

void DeferredPageClear(Engine& engine) {
  engine.text.pageClearPending = 0;
  ClearPage(engine);
}

void TextEngineStart(Engine& engine) {
  engine.text.pageClearPending = 0;
}

void TextGameReset(Engine& engine) {
  TextState& t = engine.text;
  t.tagHandled = 0;
  t.savePointPending = 1;
  t.textMode = 1;
}

}  // namespace mavelt
