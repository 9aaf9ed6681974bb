#include "ui/window.h"

#include "audio/audio.h"
#include "core/engine.h"
#include "core/error_box.h"
#include "core/messages.h"
#include "core/startup.h"
#include "ui/menu_commands.h"

namespace mavelt {

namespace {

constexpr int kSleepFirstMs = 2;
constexpr int kSleepIdleMs = 5;
constexpr char kCharEnter = 13;
constexpr char kCharSpace = ' ';

void StorePoint(Window& w, const Message& m) {
  w.lastInputA = PointX(m.lParam);
  w.lastInputB = PointY(m.lParam);
  w.clickX = w.lastInputA;
  w.clickY = w.lastInputB;
}

// Left or right button release.
void ButtonUp(Engine& engine, const Message& m, bool left) {
  Window& w = engine.window;
  if (w.autoMode == 1 || w.skipMode == 1) {
    w.autoMode = w.skipMode = 0;
    return;
  }
  if (left) {
    w.leftClicked = 1;
    w.waveStopsOnClick = 0;
  } else {
    w.rightClicked = 1;
  }
  if (w.clickTrapArmed) {
    int32_t v = w.clickTrapVariable;
    if (v >= 0 && v < kVariableCount) engine.vars.numeric[v] = left ? 1 : -1;
    w.clickTrapArmed = 0;
  }
  StorePoint(w, m);
}

int Pump(Engine& engine, int sleepBefore, int sleepIfIdle) {
  if (sleepBefore > 0) engine.platform.clock->SleepMs(sleepBefore);
  Message m;
  if (!engine.platform.host->Peek(m, true)) {
    if (sleepIfIdle > 0) engine.platform.host->WaitMessage(sleepIfIdle);
    return 0;
  }
  WindowProcedure(engine, m);
  return 1;
}

}  // namespace

void WindowProcedure(Engine& engine, const Message& m) {
  Window& w = engine.window;
  w.lastMessage = static_cast<int32_t>(m.msg);
  switch (m.msg) {
    case Msg::KeyDown:
    case Msg::SysKeyDown:
      if (w.functionKeysCaptured && m.wParam == vk::kF10) return;
      if (m.msg == Msg::SysKeyDown && m.wParam == vk::kReturn) {
        // Alt+Enter: the accelerator.
        RunMenuCommand(engine, kCmdToggleFullScreen);
      }
      return;
    case Msg::KeyUp:
    case Msg::SysKeyUp:
      if (w.functionKeysCaptured && m.wParam == vk::kF10) return;
      if (m.wParam == vk::kMenu && w.fullScreen == 1 && w.menuHidden == 1 && w.menuDeleted == 0) {
        w.menuHidden = 0;
        ShowMenuBar(engine, true);
      }
      return;
    case Msg::Char: {
      w.skipMode = 0;
      w.lastInputA = static_cast<int32_t>(m.wParam);
      char c = static_cast<char>(m.wParam);
      if (c == 'n') engine.platform.host->Post({Msg::Command, kCmdSkipToChoice, 0});
      if (c == kCharSpace) w.leftClicked = 1;
      if (c == kCharEnter && !w.enterKeyCaptured) w.leftClicked = 1;
      return;
    }
    case Msg::MouseMove: {
      w.lastInputA = PointX(m.lParam) & 0xFFFF;
      w.lastInputB = PointY(m.lParam) & 0xFFFF;
      if (w.menuDeleted == 0 && w.fullScreen == 1) {
        int y = PointY(m.lParam);
        if (y < kMenuHotZoneRows && w.menuHidden == 1) {
          w.menuHidden = 0;
          ShowMenuBar(engine, true);
        } else if (y >= kMenuHotZoneRows && w.menuHidden == 0) {
          w.menuHidden = 1;
          ShowMenuBar(engine, false);
        }
      }
      return;
    }
    case Msg::LButtonDown:
    case Msg::RButtonDown:
      StorePoint(w, m);
      return;
    case Msg::LButtonUp:
      ButtonUp(engine, m, true);
      return;
    case Msg::RButtonUp:
      ButtonUp(engine, m, false);
      return;
    case Msg::MouseWheel:
      w.lastInputA = static_cast<int16_t>(m.wParam >> 16);
      return;
    case Msg::Command:
      if (m.wParam == 1) {
        w.lastInputA = m.lParam;
        return;
      }
      RunMenuCommand(engine, static_cast<int>(m.wParam));
      return;
    case Msg::Timer:
      AudioHousekeeping(engine);
      return;
    case Msg::Paint:
      PresentScreen(engine);
      return;
    case Msg::Close:
      CloseSequence(engine);
      return;
    case Msg::Destroy:
      DestroySequence(engine);
      throw ProgramEnd{};
    default:
      return;
  }
}

int PumpSleepFirst(Engine& engine) {
  return Pump(engine, kSleepFirstMs, 0);
}
int PumpSleepIfIdle(Engine& engine) {
  return Pump(engine, 0, kSleepIdleMs);
}
int PumpNoSleep(Engine& engine) {
  return Pump(engine, 0, 0);
}

int KeyState(Engine& engine, int virtual_key) {
  return engine.platform.host->KeyDown(virtual_key) ? 0x8000 : 0;
}

bool SkipKeyHeld(Engine& engine) {
  Host& host = *engine.platform.host;
  if (!host.KeyDown(vk::kControl)) return false;
  return !engine.window.ctrlAltSkip || host.KeyDown(vk::kMenu);
}

void CloseSequence(Engine& engine) {
  Window& w = engine.window;
  Host& host = *engine.platform.host;
  host.StopTimer(kMainTimerId);
  std::string_view text =
      engine.settings.englishdialog ? std::string_view("quit?") : text_sjis::kMsgQuitQuestion;
  std::string_view title =
      engine.settings.englishdialog ? std::string_view("quit") : text_sjis::kTitleQuit;
  if (engine.platform.chrome->MessageBox(text, title, MessageBoxButtons::YesNo,
                                         MessageBoxIcon::Question) != MessageBoxResult::Yes) {
    host.StartTimer(kMainTimerId, kMainTimerPeriodMs);
    return;
  }
  w.quitting = 1;
  w.autoMode = w.skipMode = w.autoClickOn = 0;
  ReleaseInstanceLock(engine);
  DestroySequence(engine);
  throw ProgramEnd{};
}

void DestroySequence(Engine& engine) {
  Window& w = engine.window;
  if (w.destroyed) return;
  w.destroyed = true;
  // Persistent files (global variables, settings, read flags, logs) are written by the
  // storage code here once it exists.
  StopAllSound(engine);
  if (w.fullScreen) engine.platform.host->SetFullScreen(false);
  engine.platform.host->StopTimer(kMainTimerId);
  engine.platform.host->DestroyWindow();
}

}  // namespace mavelt
