#pragma once

// Text engine state read by the executor.

#include <cstdint>
#include <string>
#include <vector>

#include "text/backlog.h"
#include "text/click_wait_state.h"
#include "text/selection.h"
#include "text/writer_state.h"

namespace mavelt {

struct Engine;

struct TextDumpLog {
  // Every text handed to the writer, in order (Shift-JIS).
  std::vector<std::string> written;
};

struct TextState {
  int32_t pageClearPending = 0;
  int32_t savePointPending = 0;
  int32_t tagHandled = 0;
  int32_t textMode = 0;
  // Auto mode: milliseconds from the start of a wait, or per character when negative.
  int32_t autoModeTime = 1000;
  int32_t autoClickTime = 0;
  // Two-byte cells of the last display-text statement.
  int32_t lastTextCells = 0;
  WriterState writer;
  Backlog backlog;
  SelectionState selection;
  ClickWaitState waits;
  // Kept for the headless dump only; never saved.
  TextDumpLog dump;
};

// The display-text writer.
void WriteText(Engine& engine, const std::string& text);
// Start-of-page work deferred by pageClearPending.
void DeferredPageClear(Engine& engine);
void TextEngineStart(Engine& engine);
void TextGameReset(Engine& engine);

}  // namespace mavelt
