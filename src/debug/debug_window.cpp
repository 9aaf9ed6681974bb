/*
 * Keeps the debug text in the engine's debug state and mirrors it to the platform's window when
 * there is one. Opening installs three interpreter hooks, thin wrappers around the public
 * functions below. Each command header replaces the text, and the variable lines that follow are
 * added to it until the next header. Every public function first checks that the window still
 * exists, so the first call after the player closes it also removes the hooks.
 */
#include "debug/debug_window.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "base/chars.h"
#include "core/engine.h"
#include "core/error_box.h"
#include "core/messages.h"
#include "core/script.h"
#include "debug/debug_log.h"
#include "debug/debug_messages.h"

namespace mavelt {

namespace {

// The window sits this far below the bottom of the game screen.
constexpr int kBelowGameScreen = 40;
constexpr std::string_view kLineEnd = "\r\n";

// The longest head of text that fits size bytes, never splitting a Shift-JIS pair.
std::string_view FitText(std::string_view text, size_t size) {
  size_t n = 0;
  while (n < text.size()) {
    const size_t step = IsSjisLead(static_cast<unsigned char>(text[n])) ? 2 : 1;
    // A lead byte with nothing after it is left out as well. With a size of 4, one single byte and
    // two pairs give 3, because the second pair would end at 5.
    if (n + step > size || n + step > text.size()) break;
    n += step;
  }
  return text.substr(0, n);
}

void RemoveHooks(Engine& engine) {
  Interpreter& in = engine.interp;
  in.commandHook = nullptr;
  in.afterCommandHook = nullptr;
  in.variableAccessHook = nullptr;
}

// The window is still there; a window the player closed takes its hooks with it.
bool StillOpen(Engine& engine) {
  if (!engine.debug.windowOpen) return false;
  DebugWindow* window = engine.platform.debugWindow;
  // Without a platform window the flag alone decides, so the text is still collected and can still
  // be logged.
  if (window && !window->IsOpen()) {
    engine.debug.windowOpen = false;
    RemoveHooks(engine);
    return false;
  }
  return true;
}

void Show(Engine& engine, std::string_view text) {
  DebugState& d = engine.debug;
  d.debugTextBuffer.assign(FitText(text, kDebugTextBufferSize - 1));
  if (engine.platform.debugWindow) engine.platform.debugWindow->SetText(d.debugTextBuffer);
}

// The whole script line that holds the position, with the line feed that ends it.
std::string_view ScriptLineAt(const Script& script, int32_t position) {
  // The script ends at the first zero byte, or at the end of the buffer if there is none.
  std::string_view all(script.buffer.data(), strnlen(script.buffer.data(), script.buffer.size()));
  const size_t at = std::min(static_cast<size_t>(std::max(position, 0)), all.size());
  // Searching from at - 1 keeps a position that stands on a line feed in the line which that feed
  // ends: in "ab\ncd", position 2 gives "ab\n" and position 3 gives "cd". Position 0 is handled
  // apart because the subtraction would wrap round.
  const size_t before = at == 0 ? std::string_view::npos : all.rfind('\n', at - 1);
  const size_t start = before == std::string_view::npos ? 0 : before + 1;
  const size_t feed = all.find('\n', at);
  const size_t end = feed == std::string_view::npos ? all.size() : feed + 1;
  return all.substr(start, end - start);
}

void AppendLineHook(Engine& engine, std::string_view line) {
  DebugAppendLine(engine, line);
}

void ShowCommandHook(Engine& engine) {
  DebugShowCommand(engine);
}

void AfterCommandHook(Engine& engine) {
  DebugAfterCommand(engine);
}

}  // namespace

void OpenDebugWindow(Engine& engine) {
  // A second call while the window is open keeps its text and hooks.
  if (StillOpen(engine)) return;
  DebugState& d = engine.debug;
  d.windowOpen = true;
  d.debugTextBuffer.clear();
  Interpreter& in = engine.interp;
  in.commandHook = ShowCommandHook;
  in.afterCommandHook = AfterCommandHook;
  in.variableAccessHook = AppendLineHook;
  if (engine.platform.debugWindow)
    engine.platform.debugWindow->Open(engine.window.screenHeight + kBelowGameScreen);
}

void DebugShowCommand(Engine& engine) {
  if (!StillOpen(engine)) return;
  const Interpreter& in = engine.interp;
  const FileLine place = PositionToFileLine(in.script, in.position);
  std::string text =
      FormatText(text_sjis::kFmtDebugHeader,
                 {place.file, place.line, std::string_view(engine.word, engine.wordLength)});
  text += "\r\n> ";
  text += ScriptLineAt(in.script, in.position);
  Show(engine, text);
  if (engine.debug.debugLogSwitch) {
    // The log gets the header as it was cut for the window, not the full text.
    AppendDebugLog(engine, engine.debug.debugTextBuffer + std::string(kLineEnd));
  }
}

void DebugAppendLine(Engine& engine, std::string_view text) {
  if (!StillOpen(engine)) return;
  const std::string_view line = FitText(text, kDebugLineBufferSize - 1);
  std::string shown = engine.debug.debugTextBuffer;
  shown += kLineEnd;
  shown += line;
  // Once the window's 999 bytes are used up, further lines no longer show there. The log entry is
  // made from the line itself, so it is still written, up to the larger line limit.
  Show(engine, shown);
  if (engine.debug.debugLogSwitch) {
    // Written as a text-mode file is on Windows: every line feed becomes CR LF.
    std::string entry;
    for (char c : line) {
      if (c == '\n') entry += '\r';
      entry += c;
    }
    AppendDebugLog(engine, entry + std::string(kLineEnd));
  }
}

void DebugAfterCommand(Engine& engine) {
  if (!StillOpen(engine)) return;
  DebugWindow* window = engine.platform.debugWindow;
  // The step box belongs to the platform window, so without one the script never halts here.
  if (!window || !window->StepChecked()) return;
  engine.platform.chrome->MessageBox(text_sjis::kMsgStepRunning, text_sjis::kTitleStep,
                                     MessageBoxButtons::Ok, MessageBoxIcon::None);
}

}  // namespace mavelt
