#pragma once

// Engine messages: the window messages that the window procedure understands. The numbers are
// the classic window-message numbers so that tables written for them read the same here.

#include <cstdint>

namespace mavelt {

enum class Msg : uint32_t {
  Null = 0x0000,
  Destroy = 0x0002,
  Size = 0x0005,
  Paint = 0x000F,
  Close = 0x0010,
  Quit = 0x0012,
  DisplayChange = 0x007E,
  KeyDown = 0x0100,
  KeyUp = 0x0101,
  Char = 0x0102,
  SysKeyDown = 0x0104,
  SysKeyUp = 0x0105,
  Command = 0x0111,
  Timer = 0x0113,
  MouseMove = 0x0200,
  LButtonDown = 0x0201,
  LButtonUp = 0x0202,
  RButtonDown = 0x0204,
  RButtonUp = 0x0205,
  MButtonDown = 0x0207,
  MButtonUp = 0x0208,
  MouseWheel = 0x020A,
};

// For mouse messages lParam packs x in the low and y in the high 16 bits (game pixels).
// For WM_MOUSEWHEEL wParam holds the signed delta in its high 16 bits.
struct Message {
  Msg msg = Msg::Null;
  uint32_t wParam = 0;
  int32_t lParam = 0;
};

constexpr int32_t PackPoint(int x, int y) {
  return static_cast<int32_t>((static_cast<uint32_t>(y) << 16) |
                              (static_cast<uint32_t>(x) & 0xFFFF));
}
constexpr int PointX(int32_t lParam) {
  return static_cast<int16_t>(lParam & 0xFFFF);
}
constexpr int PointY(int32_t lParam) {
  return static_cast<int16_t>((static_cast<uint32_t>(lParam) >> 16) & 0xFFFF);
}

// Virtual key codes, numbered as the classic ones (letters and digits are their ASCII codes).
namespace vk {
constexpr int kLButton = 0x01, kRButton = 0x02, kMButton = 0x04;
constexpr int kBack = 0x08, kTab = 0x09, kReturn = 0x0D, kShift = 0x10, kControl = 0x11,
              kMenu = 0x12 /* Alt */, kPause = 0x13, kEscape = 0x1B, kSpace = 0x20, kPrior = 0x21,
              kNext = 0x22, kEnd = 0x23, kHome = 0x24, kLeft = 0x25, kUp = 0x26, kRight = 0x27,
              kDown = 0x28, kInsert = 0x2D, kDelete = 0x2E, kF1 = 0x70, kF10 = 0x79, kF12 = 0x7B;
constexpr int kCount = 256;
}  // namespace vk

// Identifier of the engine's periodic timer (timer 1) and its period.
constexpr uint32_t kMainTimerId = 1;
constexpr int kMainTimerPeriodMs = 30;

}  // namespace mavelt
