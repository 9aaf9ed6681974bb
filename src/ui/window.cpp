#include "ui/window.h"

#include "audio/audio.h"
#include "core/engine.h"
#include "core/error_box.h"
#include "core/messages.h"
#include "debug/debug_window.h"
#include "storage/persistent_data.h"
#include "ui/menu_commands.h"

namespace mavelt {

namespace {

constexpr int kSleepFirstMs = 2;
constexpr int kSleepIdleMs = 5;
constexpr uint32_t kCharEnter = 13;
constexpr uint32_t kCharSpace = ' ';
constexpr uint32_t kCharSkip = 'n';
constexpr uint32_t kCharDebugWindow = 'd';
// The child edit control of `textfield` reports through command identifier 1.
constexpr uint32_t kEditControlId = 1;
// WM_SIZE's "restored" kind.
constexpr uint32_t kSizeRestored = 0;
constexpr int kKeyHeld = 0x8000;
constexpr int32_t kLow16 = 0xFFFF;

void StorePoint(Window& w, const Message& m) {
  w.lastInputA = PointX(m.lParam);
  w.lastInputB = PointY(m.lParam);
  w.clickX = w.lastInputA;
  w.clickY = w.lastInputB;
}

// Left or right button release. A release while skip or auto mode is on only ends the mode.
void ButtonUp(Engine& engine, const Message& m, bool left) {
  Window& w = engine.window;
  if (w.autoMode == 1 || w.skipMode == 1) {
    w.autoMode = w.skipMode = 0;
    return;
  }
  if (left) {
    w.leftClicked = 1;
    StopWaveOnClick(engine);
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

// The menu bar comes back in full screen: the pointer reached the top rows or Alt was released.
void AttachMenuInFullScreen(Engine& engine) {
  engine.window.menuHidden = 0;
  ShowMenuBar(engine, true);
  PresentScreen(engine);
}

// The accelerator table: Alt+Enter gives the full-screen toggle command.
void TranslateAccelerator(Engine& engine, const Message& m) {
  if (m.msg == Msg::SysKeyDown && m.wParam == vk::kReturn) {
    WindowProcedure(engine, {Msg::Command, static_cast<uint32_t>(kCmdToggleFullScreen), 0});
  }
}

int Pump(Engine& engine, int sleepBefore, int sleepIfIdle) {
  if (sleepBefore > 0) engine.platform.clock->SleepMs(sleepBefore);
  Message m;
  if (PumpMessage(engine, m)) return 1;
  // Waiting for the next message instead of a plain sleep: input ends the pause at once.
  if (sleepIfIdle > 0) engine.platform.host->WaitMessage(sleepIfIdle);
  return 0;
}

}  // namespace

void WindowProcedure(Engine& engine, const Message& m) {
  Window& w = engine.window;
  Host& host = *engine.platform.host;
  w.lastMessage = static_cast<int32_t>(m.msg);
  // A custom pointer (`mousecursor`) needs no forcing here: the platform keeps it over the
  // window once set.
  switch (m.msg) {
    case Msg::KeyDown:
    case Msg::SysKeyDown:
      // Keys are polled by the waits; only a captured F10 is swallowed here.
      return;
    case Msg::KeyUp:
    case Msg::SysKeyUp:
      if (w.functionKeysCaptured && m.wParam == vk::kF10) return;
      if (m.wParam == vk::kMenu && w.fullScreen == 1 && w.menuHidden == 1 && w.menuDeleted == 0) {
        AttachMenuInFullScreen(engine);
      }
      return;
    case Msg::Char:
      w.skipMode = 0;
      w.lastInputA = static_cast<int32_t>(m.wParam);
      if (m.wParam == kCharSkip)
        host.Post({Msg::Command, static_cast<uint32_t>(kCmdSkipToChoice), 0});
      if (m.wParam == kCharSpace) w.leftClicked = 1;
      if (m.wParam == kCharEnter && !w.enterKeyCaptured) w.leftClicked = 1;
      // 'd' opens the debug window for scripts loaded from numbered text files.
      if (m.wParam == kCharDebugWindow && engine.interp.script.textSource) OpenDebugWindow(engine);
      return;
    case Msg::MouseMove: {
      w.lastInputA = PointX(m.lParam) & kLow16;
      w.lastInputB = PointY(m.lParam) & kLow16;
      if (w.menuDeleted == 0 && w.fullScreen == 1) {
        int y = PointY(m.lParam);
        if (y < kMenuHotZoneRows && w.menuHidden == 1) {
          AttachMenuInFullScreen(engine);
        } else if (y >= kMenuHotZoneRows && w.menuHidden == 0) {
          w.menuHidden = 1;
          ShowMenuBar(engine, false);
          PresentScreen(engine);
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
      if (m.wParam == kEditControlId) {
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
    case Msg::Size: {
      if (m.wParam != kSizeRestored || w.fullScreen != 1) return;
      int desktopWidth = 0, desktopHeight = 0;
      host.DesktopSize(desktopWidth, desktopHeight);
      if (desktopWidth > w.screenWidth) {
        // Back from the task bar: enter full screen again.
        w.fullScreen = 0;
        host.Post({Msg::Command, static_cast<uint32_t>(kCmdFullScreen), 0});
      }
      return;
    }
    case Msg::DisplayChange:
      if (w.displaySwitching == 0 && w.fullScreen == 0 && (m.lParam & kLow16) > w.screenWidth)
        host.CenterWindow();
      return;
    case Msg::Close:
      CloseSequence(engine);
      return;
    case Msg::Destroy:
      // The top of the run destroys the window once the stack has unwound.
      throw ProgramEnd{};
    default:
      return;
  }
}

// The timer message, when a tick has come; the next tick is the first one after now.
bool TakeTimerTick(Engine& engine, Message& tick) {
  Window& w = engine.window;
  if (!w.timerRunning) return false;
  const uint32_t now = engine.platform.clock->NowMs();
  const int32_t late = static_cast<int32_t>(now - w.nextTimerTick);
  if (late < 0) return false;
  const uint32_t missed = static_cast<uint32_t>(late) / kMainTimerPeriodMs;
  w.nextTimerTick += (missed + 1) * kMainTimerPeriodMs;
  tick = {Msg::Timer, kMainTimerId, 0};
  return true;
}

bool PumpMessage(Engine& engine, Message& handled) {
  if (!engine.platform.host->Peek(handled, true) && !TakeTimerTick(engine, handled)) return false;
  TranslateAccelerator(engine, handled);
  WindowProcedure(engine, handled);
  return true;
}

void StartMainTimer(Engine& engine) {
  Window& w = engine.window;
  w.timerRunning = true;
  w.nextTimerTick = engine.platform.clock->NowMs() + kMainTimerPeriodMs;
}

void StopMainTimer(Engine& engine) {
  engine.window.timerRunning = false;
}

int32_t MainTimerDueMs(Engine& engine) {
  const Window& w = engine.window;
  if (!w.timerRunning || !AudioHousekeepingDue(engine)) return -1;
  const int32_t left = static_cast<int32_t>(w.nextTimerTick - engine.platform.clock->NowMs());
  return left > 0 ? left : 0;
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
  return engine.platform.host->KeyDown(virtual_key) ? kKeyHeld : 0;
}

bool SkipKeyHeld(Engine& engine) {
  Host& host = *engine.platform.host;
  if (!host.KeyDown(vk::kControl)) return false;
  return !engine.window.ctrlAltSkip || host.KeyDown(vk::kMenu);
}

void ShowMainWindow(Engine& engine) {
  Window& w = engine.window;
  Host& host = *engine.platform.host;
  host.SetCaption(engine.settings.caption);
  host.SetClientSize(w.screenWidth, w.screenHeight);
  if (!w.fullScreen) SetMenuBar(engine, w.menuDeleted ? nullptr : &w.hMenu);
  if (!w.shown && !w.fullScreen) host.CenterWindow();
  host.ShowWindow();
  w.shown = true;
}

void CloseSequence(Engine& engine) {
  Window& w = engine.window;
  StopMainTimer(engine);
  bool english = engine.settings.englishdialog;
  auto answer = engine.platform.chrome->MessageBox(
      english ? ui_sjis::kEnglishQuitQuestion : text_sjis::kMsgQuitQuestion,
      english ? ui_sjis::kEnglishQuitTitle : text_sjis::kTitleQuit, MessageBoxButtons::YesNo,
      MessageBoxIcon::Question);
  if (answer != MessageBoxResult::Yes) {
    StartMainTimer(engine);
    return;
  }
  w.quitting = 1;
  // The layer plug-ins' end routines run in the shutdown at the top of the run.
  w.autoMode = w.skipMode = w.autoClickOn = 0;
  // The destroy sequence and the lock's release follow at the top of the run.
  throw ProgramEnd{};
}

void DestroySequence(Engine& engine) {
  Window& w = engine.window;
  if (w.destroyed) return;
  w.destroyed = true;
  Host& host = *engine.platform.host;
  StopMainTimer(engine);
  SavePersistentData(engine);
  StopAllSound(engine);
  AudioWindowDestroyed(engine);
  if (w.fullScreen) {
    host.SetFullScreen(false);
    w.fullScreen = 0;
  }
  host.DestroyWindow();
  // The menu goes with the window (after it, so that the window does not shrink first).
  engine.platform.chrome->SetMenu(nullptr);
}

}  // namespace mavelt
