#include "sysmenu/system_menu.h"

#include "audio/players.h"
#include "core/engine.h"
#include "core/error_box.h"
#include "core/executor.h"
#include "core/messages.h"
#include "graphics/compose.h"
#include "graphics/effects.h"
#include "save/save_game.h"
#include "sysmenu/menu_screen.h"
#include "sysmenu/question.h"
#include "sysmenu/slot_screen.h"
#include "sysmenu/window_erase.h"
#include "text/backlog.h"
#include "text/selection.h"
#include "text/text_window.h"
#include "ui/ui_texts.h"
#include "ui/wait.h"
#include "ui/window.h"

namespace mavelt {

namespace {

// The menu command that starts skip mode.
constexpr uint32_t kSkipCommand = 40006;

// menuActive for as long as the action runs, however it ends.
class ActiveMenu {
 public:
  explicit ActiveMenu(SystemMenuState& m) : m_(m) { m_.menuActive = 1; }
  ~ActiveMenu() {
    m_.menuActive = 0;
    m_.menuBackgroundDrawn = 0;
  }
  ActiveMenu(const ActiveMenu&) = delete;
  ActiveMenu& operator=(const ActiveMenu&) = delete;

 private:
  SystemMenuState& m_;
};

// `rgosub`: the routine is called from the wait, which `return` runs again.
void CallRightClickRoutine(Engine& engine) {
  Interpreter& in = engine.interp;
  in.waitInterrupted = 1;
  if (in.callStack.full()) {
    ReportFatalError(engine, text_sjis::kTitleStack, sysmenu_sjis::kMsgRgosubOverflow);
  }
  in.callStack.Push(in.position);
  JumpToLabel(engine, in.rgosubLabel);
}

// The text of the page and whether the window was drawn: taken when the menu opens.
void TakeText(Engine& engine) {
  TextWindow& t = engine.textWindow;
  SavedText& saved = engine.sysmenu.savedText;
  saved.layer = t.textLayer;
  saved.mask = t.textMask;
  saved.keep = t.textKeep;
  saved.bounds = t.textBounds;
  saved.windowShown = t.windowShown;
  engine.sysmenu.menuBackgroundDrawn = 0;
  t.windowShown = 0;
}

void PutTextBack(Engine& engine) {
  TextWindow& t = engine.textWindow;
  SavedText& saved = engine.sysmenu.savedText;
  t.textLayer = saved.layer;
  t.textMask = saved.mask;
  t.textKeep = saved.keep;
  t.textBounds = saved.bounds;
  t.windowShown = saved.windowShown;
}

// The scene as it stands, shown at once (the menu's darkening goes).
void ShowScreenNow(Engine& engine) {
  engine.sysmenu.menuBackgroundDrawn = 0;
  ComposeScreen(engine, nullptr);
  RunEffect(engine, kEffectInstant, 0, {}, nullptr);
}

void RequestReset(Engine& engine) {
  StopMusic(engine);
  engine.interp.rmenuResetPending = 1;
}

// What follows a system function.
enum class After {
  Close,          // the text is put back and the screen shown
  CloseTextGone,  // the same, but the text was replaced (a load, a cleared page)
  BackToList,     // the menu list again (only when the function came from it)
};

After LoadFromSlot(Engine& engine) {
  for (;;) {
    const std::optional<SlotChoice> slot = RunSlotScreen(engine, SlotMode::Load);
    if (!slot) return After::Close;
    const std::string question = FormatText(sysmenu_sjis::kFmtLoadQuestion, {slot->name});
    const Answer answer = AskQuestion(engine, question);
    if (answer == Answer::Cancel) return After::Close;  // cancelling any screen ends the menu
    if (answer == Answer::No) continue;
    return LoadGame(engine, slot->index + 1) ? After::CloseTextGone : After::Close;
  }
}

After SaveToSlot(Engine& engine) {
  for (;;) {
    const std::optional<SlotChoice> slot = RunSlotScreen(engine, SlotMode::Save);
    if (!slot) return After::Close;
    const std::string question = FormatText(sysmenu_sjis::kFmtSaveQuestion, {slot->name});
    const Answer answer = AskQuestion(engine, question);
    if (answer == Answer::Cancel) return After::Close;  // cancelling any screen ends the menu
    if (answer == Answer::No) continue;
    SaveGame(engine, slot->index + 1);
    return After::Close;
  }
}

After RunFunction(Engine& engine, int32_t function, bool fromMenu) {
  switch (function) {
    case kFunctionLookback: {
      PutTextBack(engine);
      if (!fromMenu) ShowScreenNow(engine);
      if (!ShowBacklog(engine)) ShowScreenNow(engine);
      return After::Close;
    }
    case kFunctionWindowErase:
      PutTextBack(engine);
      HideWindowUntilClick(engine);
      return After::Close;
    // The save/load dialog box is not built: its functions open the slot screens.
    case kFunctionLoad:
    case kFunctionLoadDialog:
      return LoadFromSlot(engine);
    case kFunctionSave:
    case kFunctionSaveDialog:
      return SaveToSlot(engine);
    case kFunctionReset:
      switch (AskQuestion(engine, sysmenu_sjis::kResetQuestion)) {
        case Answer::Yes:
          RequestReset(engine);
          return After::Close;
        case Answer::No:
          return After::BackToList;
        case Answer::Cancel:
          return After::Close;
      }
      return After::Close;
    case kFunctionSkip:
      engine.platform.host->Post({Msg::Command, kSkipCommand, 0});
      return After::Close;
    case kFunctionLookback2: {
      // The page is cleared and the window put away.
      ClearPage(engine);
      TextWindow& t = engine.textWindow;
      t.windowVisible = t.windowShown = 0;
      return After::CloseTextGone;
    }
    case kFunctionResetDialog: {
      const bool english = engine.settings.englishdialog;
      const MessageBoxResult r = engine.platform.chrome->MessageBox(
          english ? ui_sjis::kEnglishResetQuestion : text_sjis::kMsgResetQuestion,
          english ? ui_sjis::kEnglishResetTitle : text_sjis::kTitleReset, MessageBoxButtons::YesNo,
          MessageBoxIcon::Question);
      if (r == MessageBoxResult::Yes) RequestReset(engine);
      return After::Close;
    }
    case kFunctionEnd:
      // The top of the run calls the plug-ins' end routines and destroys the window.
      switch (AskQuestion(engine, sysmenu_sjis::kEndQuestion)) {
        case Answer::Yes:
          throw ProgramEnd{};
        case Answer::No:
          return After::BackToList;
        case Answer::Cancel:
          return After::Close;
      }
      return After::Close;
    default:
      return After::Close;
  }
}

// The menu list: the function of the item taken, or -1 when it was cancelled or cut short.
int32_t ChooseItem(Engine& engine) {
  const SystemMenuState& m = engine.sysmenu;
  BeginMenuScreen(engine);
  std::vector<std::string> captions;
  captions.reserve(m.menuItems.size());
  for (const RightClickMenuItem& item : m.menuItems) captions.push_back(item.caption);
  const MenuListLayout layout{m.menuFont.cellWidth, m.menuFont.pitchY};
  const int32_t chosen = RunList(engine, captions, 0, 0, &layout);
  if (WaitAbandonRequested(engine) || chosen < 0 ||
      chosen >= static_cast<int32_t>(m.menuItems.size())) {
    return -1;
  }
  return m.menuItems[static_cast<size_t>(chosen)].function;
}

void RunMenu(Engine& engine, int code) {
  const bool fromMenu = code == kRightClickInWait;
  TakeText(engine);
  After after = After::Close;
  for (;;) {
    const int32_t function = fromMenu ? ChooseItem(engine) : code;
    if (function < 0) break;
    after = RunFunction(engine, function, fromMenu);
    if (after != After::BackToList || !fromMenu) break;
  }
  if (after != After::CloseTextGone) PutTextBack(engine);
  ShowScreenNow(engine);
  // The click that closed the menu is not the game's.
  engine.window.leftClicked = engine.window.rightClicked = 0;
}

}  // namespace

void RightClickAction(Engine& engine, int code) {
  SystemMenuState& m = engine.sysmenu;
  const Interpreter& in = engine.interp;
  if (m.menuActive) return;
  const bool click = code == kRightClickInWait;
  if (click && (in.rightClickMode == kRightClickOff || !m.rightClickEnabled)) return;
  ActiveMenu active(m);
  if (click) {
    switch (in.rightClickMode) {
      case kRightClickSubroutineMode:
        CallRightClickRoutine(engine);
        return;
      case kRightClickBacklog:
        ShowBacklog(engine);
        return;
      case kRightClickWindowErase:
        HideWindowUntilClick(engine);
        return;
      default:
        break;
    }
  }
  RunMenu(engine, code);
}

void SystemMenuEngineStart(Engine& engine) {
  SystemMenuState& m = engine.sysmenu;
  m = SystemMenuState{};
  engine.text.waits.rightClickAction = [](Engine& e) { RightClickAction(e, kRightClickInWait); };
}

void SystemMenuGameReset(Engine& engine) {
  engine.sysmenu.rightClickEnabled = 1;
}

}  // namespace mavelt
