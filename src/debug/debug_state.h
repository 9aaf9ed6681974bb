#pragma once

// The debug facilities' state: whether the debug window is open, the text it shows, and the
// debug-log switch. Not saved, not changed by a game reset.

#include <cstddef>
#include <cstdint>
#include <string>

namespace mavelt {

// Bytes of the window's text with its terminator; longer texts are cut to fit.
constexpr size_t kDebugTextBufferSize = 1000;
// Bytes of one variable report line with its terminator.
constexpr size_t kDebugLineBufferSize = 10000;

struct DebugState {
  // The debug window exists; every hook is installed only while it does.
  bool windowOpen = false;
  // What the window shows (Shift-JIS), at most kDebugTextBufferSize - 1 bytes.
  std::string debugTextBuffer;
  // `debuglog`: non-zero appends what the window shows to "debuglog.txt".
  int32_t debugLogSwitch = 0;
};

}  // namespace mavelt
