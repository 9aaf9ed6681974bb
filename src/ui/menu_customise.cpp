/*
 * Script handlers that rebuild the menu bar entry by entry, or choose a menu item on the player's
 * behalf. The rebuilding handlers edit the menu model and flags in `engine.window`, and
 * `resetmenu` has to run before `insertmenu` is accepted. The choosing handlers and
 * TickRebuiltMenu touch no setting themselves: they queue Command messages, which take effect when
 * a pump hands them to the window procedure.
 */
#include "ui/menu_customise.h"

#include <cctype>
#include <string>

#include "core/engine.h"
#include "core/error_box.h"
#include "core/messages.h"
#include "core/reader.h"
#include "ui/menu_commands.h"
#include "ui/menu_messages.h"

namespace mavelt {

namespace {

// The word is stored in upper case because the lookup compares exactly, and the identifier must
// not be 0, which stands for "no such word".
struct SystemWord {
  std::string_view word;
  int id;
};

// The system command words that `insertmenu` knows, in their table order.
constexpr SystemWord kSystemWords[] = {
    {"RESET", kCmdReset},
    {"END", kCmdQuit},
    {"FULL", kCmdFullScreen},
    {"WINDOW", kCmdWindowMode},
    {"VERSION", kCmdVersion},
    {"SKIP", kCmdSkipToChoice},
    {"AUTO", kCmdAutoMode},
    {"CDDRIVE", kCmdCdDrive},
    {"DWAVEVOLUME", kCmdVolume},
    {"WAVEON", kCmdWaveOn},
    {"WAVEOFF", kCmdWaveOff},
    {"CDOFF", kCmdCdOff},
    {"TEXTSLOW", kCmdTextSlow},
    {"TEXTMIDDLE", kCmdTextNormal},
    {"TEXTFAST", kCmdTextFast},
    {"CLICKDEF", kCmdDefaultMode},
    {"CLICKPAGE", kCmdPageMode},
    {"KIDOKUON", kCmdReadSkipOn},
    {"KIDOKUOFF", kCmdReadSkipOff},
    {"TEXTSPEED", kCmdTextSpeedDialog},
    {"AUTOSPEED", kCmdAutoSpeedDialog},
    {"CDON", kCmdCdOn},
};

// These are compared with the word as read, before it is upper-cased, so unlike the system words
// they match in lower case only.
constexpr std::string_view kWordFont = "font";
constexpr std::string_view kWordSub = "sub";
constexpr std::string_view kWordTextSpeed = "textspeed";

// A menu command trigger pumps this often before and after posting its command.
constexpr int kTriggerPumps = 50;
// Added to the 2 ms that PumpSleepFirst sleeps: 50 rounds take at least 150 ms, so a trigger of
// that kind holds the script for 300 ms or more.
constexpr int kTriggerSleepMs = 1;

void Post(Engine& engine, int id) {
  engine.platform.host->Post({Msg::Command, static_cast<uint32_t>(id), 0});
}

// `resetmenu`: the menu bar is replaced by an empty one, once.
void CmdResetmenu(Engine& engine) {
  Window& w = engine.window;
  if (w.menuReplaced == 1)
    ReportFatalError(engine, text_sjis::kTitleError, menu_sjis::kMsgResetmenuOnce);
  w.fontListSkipped = 1;
  w.menuReplaced = 1;
  // With the pending flag down, EnsureFontMenu no longer builds the standard font items into the
  // emptied bar.
  w.fontMenuPending = false;
  w.hMenu.Clear();
}

// `insertmenu` label, word [, depth]: an item at the top of the bar or of a nested popup.
void CmdInsertmenu(Engine& engine) {
  Window& w = engine.window;
  if (!w.menuReplaced)
    ReportFatalError(engine, text_sjis::kTitleError, menu_sjis::kMsgCustomiseNeedsResetmenu);
  const std::string label = ReadStringExpression(engine);
  ReadComma(engine);
  const std::string word(ReadWord(engine));
  int32_t depth = 0;
  if (ReadOptionalComma(engine)) depth = ReadNumber(engine);
  // Not a branch of its own: "textspeed" goes on to the lookup below, where "TEXTSPEED" gives
  // 40030.
  if (word == kWordTextSpeed) engine.text.writer.speedCustomised = 1;
  std::string upper = word;
  // Bytes of 0x80 and above may be negative as char, which toupper does not accept, hence the
  // unsigned cast.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // 0 means the word is no system command and leads on to the popup words; "reset" becomes "RESET"
  // and gives 40028.
  if (int id = SystemCommandId(upper)) {
    w.hMenu.InsertFirst(depth, MenuCommandItem(id, label));
  } else if (word == kWordFont) {
    // With three faces installed the popup holds the identifiers 0, 1, 2 and then 40004.
    std::vector<MenuItem> items = FontItems(engine);
    items.push_back(MenuCommandItem(kCmdDefaultFont, menu_sjis::kLabelDefault, true));
    w.hMenu.InsertFirst(depth, MenuPopup(label, std::move(items)));
  } else if (word == kWordSub) {
    w.hMenu.InsertFirst(depth, MenuPopup(label, {}));
  } else {
    ReportFatalError(engine, text_sjis::kTitleError, menu_sjis::kMsgBadCustomisation);
  }
}

// `deletemenu`: the window goes without a menu bar from `game` on.
void CmdDeletemenu(Engine& engine) {
  // The model itself stays; ShowMainWindow passes no menu when this flag is set, and the
  // full-screen hot zone and Alt leave the bar off.
  engine.window.menuDeleted = 1;
  engine.window.fontListSkipped = 1;
  engine.window.fontMenuPending = false;
}

// `killmenu` n: the bar's entry at position n (0 leftmost) goes with its popup.
void CmdKillmenu(Engine& engine) {
  // No `resetmenu` is asked for here, so the standard bar can lose entries too.
  engine.window.hMenu.RemoveTopLevel(ReadNumber(engine));
}

// Pumps around a posted menu command, which then runs as if the player had chosen it.
void Trigger(Engine& engine, int id, bool sleepFirst) {
  // A pump handles at most one message, so a round works off up to 50. The first round clears what
  // was queued earlier; the second gives the posted command its turn before the script goes on.
  auto pumps = [&] {
    for (int i = 0; i < kTriggerPumps; ++i) {
      if (sleepFirst) {
        PumpSleepFirst(engine);
        engine.platform.clock->SleepMs(kTriggerSleepMs);
      } else {
        // Waits up to 5 ms only when nothing is queued, and input cuts the wait short.
        PumpSleepIfIdle(engine);
      }
    }
  };
  pumps();
  Post(engine, id);
  pumps();
}

// The table holds plain function pointers with no room for an argument, so the identifier is built
// into each instance.
template <int Id>
void CmdTrigger(Engine& engine) {
  Trigger(engine, Id, true);
}

void CmdMenuCdOff(Engine& engine) {
  Trigger(engine, kCmdCdOff, false);
}

constexpr CommandEntry kMenuCommands[] = {
    {"resetmenu", CmdResetmenu},
    {"insertmenu", CmdInsertmenu},
    {"deletemenu", CmdDeletemenu},
    {"killmenu", CmdKillmenu},
    {"menu_full", CmdTrigger<kCmdFullScreen>},
    {"menu_window", CmdTrigger<kCmdWindowMode>},
    {"menu_click_def", CmdTrigger<kCmdDefaultMode>},
    {"menu_click_page", CmdTrigger<kCmdPageMode>},
    {"menu_automode", CmdTrigger<kCmdAutoMode>},
    {"menu_dwavvol", CmdTrigger<kCmdVolume>},
    {"menu_cd_on", CmdTrigger<kCmdCdOn>},
    {"menu_cd_off", CmdMenuCdOff},
    {"menu_end", CmdTrigger<kCmdQuit>},
};

}  // namespace

int SystemCommandId(std::string_view upperWord) {
  for (const SystemWord& s : kSystemWords) {
    if (s.word == upperWord) return s.id;
  }
  return 0;
}

void TickRebuiltMenu(Engine& engine) {
  const Window& w = engine.window;
  if (!w.menuReplaced) return;
  Post(engine, w.fullScreen ? kCmdFullScreen : kCmdWindowMode);
  Post(engine, w.waveOn ? kCmdWaveOn : kCmdWaveOff);
  Post(engine, w.readSkip ? kCmdReadSkipOn : kCmdReadSkipOff);
  Post(engine, w.cdOn ? kCmdCdOn : kCmdCdOff);
  Post(engine, w.pageMode ? kCmdPageMode : kCmdDefaultMode);
  // The three speeds are consecutive, so 0 to 2 map to 40014 to 40016; a value outside that range
  // ticks no speed item.
  if (w.textSpeed >= 0 && w.textSpeed <= kCmdTextFast - kCmdTextSlow)
    Post(engine, kCmdTextSlow + w.textSpeed);
  // Posted whatever font is in use, unlike the choices above, which follow the window's state.
  Post(engine, kCmdDefaultFont);
}

std::span<const CommandEntry> MenuCustomiseCommands() {
  return kMenuCommands;
}

}  // namespace mavelt
