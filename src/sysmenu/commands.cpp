// The commands of the right-click system menu and its command table.

#include <array>
#include <string_view>

#include "base/chars.h"
#include "core/dispatcher.h"
#include "core/engine.h"
#include "core/error_box.h"
#include "core/messages.h"
#include "core/reader.h"
#include "sysmenu/sysmenu_messages.h"
#include "sysmenu/system_menu_state.h"

namespace mavelt {

namespace {

// Ties a word of the script's `rmenu` line to the function number stored in the menu item.
struct ItemWord {
  std::string_view word;
  int32_t function;
};

// The array size is written out, so a new word means raising it. A size above the number of rows
// would leave an entry with an empty word, which an empty word from the script would match.
constexpr std::array<ItemWord, 9> kItemWords = {{
    {"lookback", kFunctionLookback},
    {"windowerase", kFunctionWindowErase},
    {"load", kFunctionLoad},
    {"save", kFunctionSave},
    {"reset", kFunctionReset},
    {"skip", kFunctionSkip},
    {"lookback2", kFunctionLookback2},
    {"resetdlg", kFunctionResetDialog},
    {"end", kFunctionEnd},
}};

// At most kMaxMenuName bytes, without half a two-byte character at the end.
void LimitName(std::string& s) {
  if (s.size() <= kMaxMenuName) return;
  size_t end = 0;
  // Walks from the start because a trail byte can look like a lead byte when seen alone. If one
  // byte of room is left and a two-byte character comes next, the loop stops and the name ends one
  // byte short of the limit.
  while (end < kMaxMenuName) {
    const size_t step = IsSjisLead(static_cast<unsigned char>(s[end])) ? 2 : 1;
    if (end + step > kMaxMenuName) break;
    end += step;
  }
  s.resize(end);
}

// `rmenu`: caption and item word pairs up to the end of the line.
void CmdRmenu(Engine& engine) {
  // Collected locally, so the current menu stays in place until the whole line has been read.
  std::vector<RightClickMenuItem> items;
  do {
    RightClickMenuItem item;
    item.caption = ReadStringExpression(engine);
    ReadComma(engine);
    const std::string_view word = ReadWord(engine);
    const ItemWord* found = nullptr;
    for (const ItemWord& w : kItemWords) {
      if (w.word == word) found = &w;
    }
    // The next statement dereferences found, so this call must not return.
    if (!found) ReportFatalError(engine, text_sjis::kTitleError, sysmenu_sjis::kMsgRmenuParameter);
    item.function = found->function;
    items.push_back(std::move(item));
  } while (ReadOptionalComma(engine));
  // Replaces the former menu as a whole; a second `rmenu` does not add to the first.
  engine.sysmenu.menuItems = std::move(items);
  engine.interp.rightClickMode = kRightClickMenu;
}

// Changes the mode only: items set by an earlier `rmenu` stay stored.
void CmdRlookback(Engine& engine) {
  engine.interp.rightClickMode = kRightClickBacklog;
}

void CmdRoff(Engine& engine) {
  engine.interp.rightClickMode = kRightClickOff;
}

// Kept apart from rightClickMode, so switching this value does not lose the chosen mode.
void CmdRmode(Engine& engine) {
  engine.sysmenu.rightClickEnabled = ReadNumber(engine);
}

// `menusetwindow` width, height, spacing x, spacing y, bold, shadow, colour.
void CmdMenusetwindow(Engine& engine) {
  MenuFont& f = engine.sysmenu.menuFont;
  int32_t values[6];
  // Each of the six numbers is followed by a comma, since the colour still comes after them.
  for (int32_t& v : values) {
    v = ReadNumber(engine);
    ReadComma(engine);
  }
  f.cellWidth = values[0];
  f.cellHeight = values[1];
  // The script gives the gap between characters, while the font keeps the distance from one
  // character to the next: width 24 with spacing 2 gives a pitch of 26.
  f.pitchX = values[2] + values[0];
  f.pitchY = values[3] + values[1];
  f.bold = values[4];
  f.shadow = values[5];
  engine.sysmenu.menuWindowColor = ReadColor(engine);
}

// `savename` save title, load title, slot name.
void CmdSavename(Engine& engine) {
  SystemMenuState& m = engine.sysmenu;
  m.saveTitle = ReadStringExpression(engine);
  ReadComma(engine);
  m.loadTitle = ReadStringExpression(engine);
  ReadComma(engine);
  m.slotName = ReadStringExpression(engine);
  // Cut only after all three are read, so an overlong name is shortened without disturbing the
  // parsing.
  LimitName(m.saveTitle);
  LimitName(m.loadTitle);
  LimitName(m.slotName);
}

constexpr CommandEntry kSystemMenuCommands[] = {
    {"rmenu", CmdRmenu}, {"rlookback", CmdRlookback},         {"roff", CmdRoff},
    {"rmode", CmdRmode}, {"menusetwindow", CmdMenusetwindow}, {"savename", CmdSavename},
};

}  // namespace

CommandTable SystemMenuCommands() {
  return kSystemMenuCommands;
}

}  // namespace mavelt
