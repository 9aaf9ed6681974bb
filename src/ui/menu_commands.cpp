/*
 * Menu command identifiers are turned here into changes of window state, check marks, audio
 * switches and dialogs, with RunMenuCommand as the dispatcher. Some commands act at once, while
 * others post a further message to the host, as the full-screen toggle does with one of the two
 * explicit commands. The font items are built lazily: a pending flag in the window is cleared by
 * the first command run, or by the first menu bar set on a platform that draws it. Building them
 * also fills the face table that a later font choice reads, so it has to come first.
 */
#include "ui/menu_commands.h"

#include "audio/audio.h"
#include "core/engine.h"
#include "core/error_box.h"
#include "core/messages.h"
#include "storage/persistent_data.h"
#include "ui/dialogs.h"
#include "ui/ui_texts.h"

namespace mavelt {

namespace {

// Failed returns to window mode are retried this often, this far apart.
constexpr int kWindowModeAttempts = 10;
// Each failed attempt is followed by this sleep, so ten failures hold the caller for about 50 ms.
constexpr int kWindowModeRetryMs = 5;
// Font items carry their face's index in the font enumeration.
constexpr int kFontItemCount = 180;
// The pointer position posted after a display switch, so that the menu hot zone is evaluated.
constexpr int kHotZoneProbeX = 0;
constexpr int kHotZoneProbeY = 1;

// Check one item of a group and uncheck the others.
void CheckOnly(MenuModel& menu, int chosen, std::initializer_list<int> group) {
  // The chosen item must itself be in the group, otherwise the whole group ends up unchecked.
  for (int id : group) menu.SetChecked(id, id == chosen);
}

void PostHotZoneProbe(Engine& engine) {
  engine.platform.host->Post({Msg::MouseMove, 0, PackPoint(kHotZoneProbeX, kHotZoneProbeY)});
}

// With read skip on and read flags present, skipping is limited to statements marked as read; with
// read skip off or no flags at all, it starts unconditionally.
void SkipToChoice(Engine& engine) {
  Window& w = engine.window;
  const auto& flags = engine.interp.readFlags;
  if (w.readSkip && !flags.empty()) {
    // Skip starts only on a statement already read.
    int32_t pos = engine.interp.position;
    // A negative position has no bit in the flags, and the division and shift below rely on it
    // being at least 0.
    if (pos < 0) return;
    // One bit per position, lowest bit first: position 19 is byte 2, bit 3, mask 8. A position
    // past the end of the flags counts as unread.
    size_t byte = static_cast<size_t>(pos) / 8;
    uint8_t bit = static_cast<uint8_t>(1u << (pos % 8));
    if (byte < flags.size() && (flags[byte] & bit)) w.skipMode = 1;
  } else {
    w.skipMode = 1;
  }
}

void ShowVersion(Engine& engine) {
  const Window& w = engine.window;
  std::string text = FormatText(ui_sjis::kFmtVersionBox, {std::string_view(w.versionLine),
                                                          std::string_view(w.versionSecondLine)});
  engine.platform.chrome->MessageBox(text, ui_sjis::kTitleVersion, MessageBoxButtons::Ok,
                                     MessageBoxIcon::Information);
}

void AskReset(Engine& engine) {
  bool english = engine.settings.englishdialog;
  auto r = engine.platform.chrome->MessageBox(
      english ? ui_sjis::kEnglishResetQuestion : text_sjis::kMsgResetQuestion,
      english ? ui_sjis::kEnglishResetTitle : text_sjis::kTitleReset, MessageBoxButtons::YesNo,
      MessageBoxIcon::Question);
  // Only a request is recorded here; the reset itself is not carried out inside the command.
  if (r == MessageBoxResult::Yes) engine.window.resetRequest = 1;
}

// A font item (or the default font item) becomes the checked one.
void ChooseFontItem(Engine& engine, int id) {
  Window& w = engine.window;
  TextWindow& t = engine.textWindow;
  // The old item is unchecked before the new one is checked, so choosing the current font again
  // leaves it checked.
  w.hMenu.SetChecked(w.currentFontItem, false);
  w.hMenu.SetChecked(id, true);
  w.currentFontItem = id;
  // The text window takes the chosen face from the next page on.
  if (id == kCmdDefaultFont) {
    t.fontFace = t.defaultFontFace;
  } else if (id < static_cast<int>(t.fontFaceTable.size()) && !t.fontFaceTable[id].empty()) {
    t.fontFace = t.fontFaceTable[id];
  }
}

}  // namespace

std::vector<MenuItem> FontItems(Engine& engine) {
  TextWindow& t = engine.textWindow;
  // The table is cleared to its full size even when no font source exists, so every font
  // identifier below kFontItemCount can index it.
  t.fontFaceTable.assign(kFontItemCount, std::string());
  std::vector<MenuItem> items;
  if (!engine.platform.fonts) return items;
  int counter = 0;
  for (const std::string& face : engine.platform.fonts->ListFixedPitchFaces()) {
    if (counter >= kFontItemCount) break;
    if (!face.empty() && face[0] != '@') {
      t.fontFaceTable[counter] = face;
      items.push_back(MenuCommandItem(counter, face));
    }
    // Skipped faces use up a number too, so identifiers can have gaps: for the faces A, @A, B the
    // items are 0 and 2. Identifier and table index stay equal this way.
    ++counter;
  }
  return items;
}

void BuildFontMenu(Engine& engine) {
  MenuModel& menu = engine.window.hMenu;
  for (MenuItem& item : FontItems(engine)) {
    // After `definereset` the items of the first start are still there.
    if (!menu.Find(item.id)) menu.InsertBefore(kCmdDefaultFont, std::move(item));
  }
}

void PostSettingsMenuCommands(Engine& engine, const SettingsRecord& r) {
  Host& host = *engine.platform.host;
  auto post = [&](int id) { host.Post({Msg::Command, static_cast<uint32_t>(id), 0}); };
  if (r.fullScreen == 1) post(kCmdFullScreen);
  if (r.soundOn == 0) post(kCmdWaveOff);
  if (r.cdOn == 0) post(kCmdCdOff);
  if (r.readSkip == 0) post(kCmdReadSkipOff);
  if (r.pageMode == 1) post(kCmdPageMode);
  // The three speed identifiers are consecutive, so a stored 2 gives 40016. The range check
  // matters: a 3 would give 40017, which is kCmdWaveOn.
  if (r.textSpeed >= 0 && r.textSpeed <= 2) post(kCmdTextSlow + r.textSpeed);
  const std::string& font = engine.persisted.fontName;
  if (font.empty() || font == text_sjis::kDefaultFontFace) post(kCmdDefaultFont);
}

void EnsureFontMenu(Engine& engine) {
  if (!engine.window.fontMenuPending) return;
  // Cleared before building, so the faces are listed once for each time the flag is set.
  engine.window.fontMenuPending = false;
  BuildFontMenu(engine);
}

void SetMenuBar(Engine& engine, const MenuModel* menu) {
  Chrome& chrome = *engine.platform.chrome;
  // When the platform doesn't draw the menu, or none is shown, the flag stays set and the first
  // menu command builds the items instead.
  if (menu && chrome.DrawsMenu()) EnsureFontMenu(engine);
  chrome.SetMenu(menu);
}

void ShowMenuBar(Engine& engine, bool shown) {
  SetMenuBar(engine, shown ? &engine.window.hMenu : nullptr);
}

void EnterFullScreen(Engine& engine) {
  Window& w = engine.window;
  Host& host = *engine.platform.host;
  w.hMenu.SetChecked(kCmdWindowMode, false);
  w.hMenu.SetChecked(kCmdFullScreen, true);
  // The check marks above are set even when the window is already full screen; the rest is needed
  // only for a real switch.
  if (w.fullScreen == 1) return;
  PresentScreen(engine);
  // Full screen never changes the monitor's mode: the window covers the desktop and the game
  // is scaled into it. The switch is asked for twice before giving up.
  bool switched = false;
  for (int attempt = 0; attempt < 2 && !switched; ++attempt) {
    // Marks the switch as in progress; each way out of the function below clears it again.
    w.displaySwitching = 1;
    switched = host.SetFullScreen(true);
  }
  if (!switched) {
    w.displaySwitching = 0;
    return;
  }
  if (!w.menuDeleted) ShowMenuBar(engine, false);
  w.fullScreen = 1;
  w.menuHidden = 1;
  PresentScreen(engine);
  PostHotZoneProbe(engine);
  w.displaySwitching = 0;
}

void LeaveFullScreen(Engine& engine) {
  Window& w = engine.window;
  Host& host = *engine.platform.host;
  // This comes before the test of fullScreen, so a hidden menu bar returns even if the window is
  // already in window mode. A deleted menu stays away.
  if (w.menuDeleted == 0 && w.menuHidden == 1) {
    w.menuHidden = 0;
    ShowMenuBar(engine, true);
    PresentScreen(engine);
  }
  w.hMenu.SetChecked(kCmdFullScreen, false);
  w.hMenu.SetChecked(kCmdWindowMode, true);
  PresentScreen(engine);
  if (w.fullScreen == 0) return;
  w.fullScreen = 0;
  w.displaySwitching = 1;
  bool restored = false;
  for (int attempt = 0; attempt < kWindowModeAttempts && !restored; ++attempt) {
    restored = host.SetFullScreen(false);
    if (!restored) engine.platform.clock->SleepMs(kWindowModeRetryMs);
  }
  if (!restored) {
    w.displaySwitching = 0;
    return;
  }
  // The host puts the window back where the player had it; centring it again would move a
  // window the player placed.
  PresentScreen(engine);
  PostHotZoneProbe(engine);
  w.displaySwitching = 0;
}

void RunMenuCommand(Engine& engine, int id) {
  Window& w = engine.window;
  MenuModel& menu = w.hMenu;
  Host& host = *engine.platform.host;
  // Must precede the switch: a font identifier means something only once the face table is filled.
  EnsureFontMenu(engine);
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
    case kCmdDefaultFont:
      ChooseFontItem(engine, kCmdDefaultFont);
      return;
    case kCmdVersion:
      ShowVersion(engine);
      return;
    case kCmdSkipToChoice:
      SkipToChoice(engine);
      return;
    case kCmdPageMode:
      // Refused before the check marks change, so the menu keeps showing the mode in force.
      if (w.autoClickOn) return;
      CheckOnly(menu, kCmdPageMode, {kCmdPageMode, kCmdDefaultMode});
      w.pageMode = 1;
      return;
    case kCmdDefaultMode:
      CheckOnly(menu, kCmdDefaultMode, {kCmdPageMode, kCmdDefaultMode});
      w.pageMode = 0;
      return;
    case kCmdTextSlow:
    case kCmdTextNormal:
    case kCmdTextFast:
      CheckOnly(menu, id, {kCmdTextSlow, kCmdTextNormal, kCmdTextFast});
      // Gives 0, 1 or 2 for slow, normal and fast, the same numbers PostSettingsMenuCommands adds
      // back to kCmdTextSlow.
      w.textSpeed = id - kCmdTextSlow;
      return;
    case kCmdWaveOn:
    case kCmdWaveOff:
      CheckOnly(menu, id, {kCmdWaveOn, kCmdWaveOff});
      w.waveOn = id == kCmdWaveOn ? 1 : 0;
      return;
    case kCmdAutoMode:
      w.autoMode = 1;
      return;
    case kCmdCdOn:
      CheckOnly(menu, kCmdCdOn, {kCmdCdOn, kCmdCdOff});
      SetCdSwitch(engine, true);
      return;
    case kCmdCdOff:
      CheckOnly(menu, kCmdCdOff, {kCmdCdOn, kCmdCdOff});
      SetCdSwitch(engine, false);
      return;
    case kCmdReadSkipOn:
    case kCmdReadSkipOff:
      CheckOnly(menu, id, {kCmdReadSkipOn, kCmdReadSkipOff});
      w.readSkip = id == kCmdReadSkipOn ? 1 : 0;
      return;
    case kCmdReset:
      AskReset(engine);
      return;
    case kCmdToggleFullScreen:
      if (engine.settings.caption.starts_with(ui_sjis::kCaptionNoToggle)) return;
      host.Post(
          {Msg::Command, static_cast<uint32_t>(w.fullScreen ? kCmdWindowMode : kCmdFullScreen), 0});
      return;
    case kCmdCdDrive:
      RunCdDriveDialog(engine);
      return;
    case kCmdVolume:
      RunVolumeDialog(engine);
      return;
    case kCmdTextSpeedDialog:
      RunTextSpeedDialog(engine);
      return;
    case kCmdAutoSpeedDialog:
      RunAutoSpeedDialog(engine);
      return;
    default:
      // Any other identifier is a font item.
      if (id >= 0 && id < kFontItemCount) ChooseFontItem(engine, id);
      return;
  }
}

}  // namespace mavelt
