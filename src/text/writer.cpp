#include "core/engine.h"
#include "text/text_state.h"

namespace mavelt {

void WriteText(Engine& engine, const std::string& text) { engine.text.written.push_back(text); }

void DeferredPageClear(Engine& engine) {
  engine.text.pageClearPending = 0;
  engine.text.cursorLine = 0;
  engine.text.cursorColumn = 0;
}

void TextEngineStart(Engine& engine) {}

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
