#include "ui/menu_commands.h"

#include "core/engine.h"
#include "core/messages.h"

namespace mavelt {

void ShowMenuBar(Engine& engine, bool shown) {
  // The menu bar model is drawn by the platform's chrome; hiding it detaches the model.
  (void)shown;
  (void)engine;
}

void EnterFullScreen(Engine& engine) {
  Window& w = engine.window;
  if (w.fullScreen == 1) return;
  w.displaySwitching = 1;
  engine.platform.host->SetFullScreen(true);
  w.fullScreen = 1;
  w.menuHidden = 1;
  if (!w.menuDeleted) ShowMenuBar(engine, false);
  engine.platform.host->Post({Msg::MouseMove, 0, PackPoint(0, 1)});
  w.displaySwitching = 0;
}

void LeaveFullScreen(Engine& engine) {
  Window& w = engine.window;
  if (w.menuDeleted == 0 && w.menuHidden == 1) {
    w.menuHidden = 0;
    ShowMenuBar(engine, true);
  }
  if (w.fullScreen == 0) return;
  w.fullScreen = 0;
  w.displaySwitching = 1;
  engine.platform.host->SetFullScreen(false);
  engine.platform.host->Post({Msg::MouseMove, 0, PackPoint(0, 1)});
  w.displaySwitching = 0;
}

void RunMenuCommand(Engine& engine, int id) {
  Window& w = engine.window;
  Host& host = *engine.platform.host;
  switch (id) {
    case kCmdQuit:
      host.Post({Msg::Close, 0, 0});
      return;
    case kCmdFullScreen:
      EnterFullScreen(engine);
      return;
    case kCmdWindowMode:
      LeaveFullScreen(engine);
      return;
    case kCmdSkipToChoice: {
      const auto& flags = engine.interp.readFlags;
      if (w.readSkip && !flags.empty()) {
        size_t byte = static_cast<size_t>(engine.interp.position) / 8;
        uint8_t bit = static_cast<uint8_t>(1u << (engine.interp.position % 8));
        if (byte < flags.size() && (flags[byte] & bit)) w.skipMode = 1;
      } else {
        w.skipMode = 1;
      }
      return;
    }
    case kCmdPageMode:
      if (!w.autoClickOn) w.pageMode = 1;
      return;
    case kCmdDefaultMode:
      w.pageMode = 0;
      return;
    case kCmdTextSlow:
    case kCmdTextNormal:
    case kCmdTextFast:
      w.textSpeed = id - kCmdTextSlow;
      return;
    case kCmdWaveOn:
    case kCmdWaveOff:
      w.waveOn = id == kCmdWaveOn;
      return;
    case kCmdAutoMode:
      w.autoMode = 1;
      return;
    case kCmdCdOn:
      w.cdOn = 1;
      return;
    case kCmdCdOff:
      w.cdOn = 0;
      return;
    case kCmdReadSkipOn:
    case kCmdReadSkipOff:
      w.readSkip = id == kCmdReadSkipOn;
      return;
    case kCmdReset: {
      bool english = engine.settings.englishdialog;
      auto r = engine.platform.chrome->MessageBox(
          english ? std::string_view("return to main menu?") : text_sjis::kMsgResetQuestion,
          english ? std::string_view("reset") : text_sjis::kTitleReset, MessageBoxButtons::YesNo,
          MessageBoxIcon::Question);
      if (r == MessageBoxResult::Yes) w.resetRequest = 1;
      return;
    }
    case kCmdToggleFullScreen:
      if (engine.settings.caption.rfind("ZEN4", 0) == 0) return;
      host.Post(
          {Msg::Command, static_cast<uint32_t>(w.fullScreen ? kCmdWindowMode : kCmdFullScreen), 0});
      return;
    default:
      return;
  }
}

}  // namespace mavelt
