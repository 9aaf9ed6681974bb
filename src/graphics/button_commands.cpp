// The button commands: definitions, the settings of the button wait, the waits themselves and
// the small input queries.

#include "graphics/button_commands.h"

#include <array>

#include "base/chars.h"
#include "core/command_args.h"
#include "core/dispatcher.h"
#include "core/engine.h"
#include "core/messages.h"
#include "core/reader.h"
#include "graphics/button_messages.h"
#include "graphics/button_wait.h"
#include "graphics/buttons.h"
#include "graphics/image_loader.h"
#include "graphics/sprites.h"
#include "platform/messages.h"
#include "text/text_buttons.h"

namespace mavelt {

namespace {

// CmdGetjoypad also indexes its per-argument message table up to this count, so raising it needs
// as many messages there.
constexpr int32_t kJoypadVariables = 10;

ButtonState& Buttons(Engine& engine) {
  return engine.graphics.buttons;
}

// Handlers call this once per statement and keep each result in a local. Nested as arguments of
// one call, the reads could run in any order and mix up the script's values.
int32_t CommaNumber(Engine& engine) {
  ReadComma(engine);
  return ReadNumber(engine);
}

// The bare word `clear` at the position (any case), stepped over.
bool ReadClearKeyword(Engine& engine) {
  constexpr std::string_view kClear = "clear";
  Interpreter& in = engine.interp;
  SkipBlanks(engine);
  // The text is only looked at here; the position moves past the word once the whole word has
  // matched. The loop stops at the first byte that differs, so a terminating zero also ends it.
  const char* s = in.script.data() + in.position;
  for (size_t i = 0; i < kClear.size(); ++i) {
    if (ToAsciiLower(s[i]) != kClear[i]) return false;
  }
  const unsigned char after = static_cast<unsigned char>(s[kClear.size()]);
  // The word has to end here: `clear2` or `clear_all` is left in place for the caller to read as a
  // string expression.
  if (IsAsciiLetter(after) || IsDigit(after) || after == '_') return false;
  in.position += static_cast<int32_t>(kClear.size());
  return true;
}

// `btndef` clear | tag
void CmdBtndef(Engine& engine) {
  Graphics& g = engine.graphics;
  // `clear` skips the whole branch and so keeps the loaded picture and its tag, while an empty tag
  // drops both. The table and settings are reset either way.
  if (!ReadClearKeyword(engine)) {
    const std::string tag = ReadStringExpression(engine);
    g.buttonSurface.Reset();
    g.buttons.pictureTag.clear();
    if (!tag.empty()) {
      LoadImage(engine, g.buttonSurface, tag);
      g.buttons.pictureTag = tag;
    }
  }
  ResetButtons(g.buttons);
  // ButtonWaitCommand offers the page's text buttons only while this is set.
  engine.textWindow.textButtonsOn = 1;
}

// `btn` value, x, y, width, height, source x, source y
void CmdBtn(Engine& engine) {
  const int32_t value = ReadNumber(engine);
  const int32_t x = CommaNumber(engine);
  const int32_t y = CommaNumber(engine);
  const int32_t w = CommaNumber(engine);
  const int32_t h = CommaNumber(engine);
  const int32_t sx = CommaNumber(engine);
  // A negative source is another kind of button; a picture button's hover image starts at 0.
  const int32_t sy = CommaNumber(engine);
  // Negative sources mark other kinds: a source y of -3 would name the sprite button of sprite 2
  // (-1 - 2). Clamping to 0 keeps the entry a picture button.
  AppendButton(engine, MakeButton(value, x, y, w, h, sx < 0 ? 0 : sx, sy < 0 ? 0 : sy));
}

enum class CellCheck { None, MoreThanOne };

// Shared body of the sprite button words. All arguments are read before the first early return, so
// the script position is past them even when no button is made.
void SpriteButtonCommand(Engine& engine, bool extended, CellCheck check, bool replace) {
  const int32_t n = ReadNumber(engine);
  const int32_t value = CommaNumber(engine);
  std::string effect;
  if (extended) {
    ReadComma(engine);
    effect = ReadStringExpression(engine);
  }
  ButtonEntry b;
  const int32_t base = extended ? kExtendedButtonBase : kSpriteButtonBase;
  // For sprite 5 the source y passed is -6 for a plain button and -1005 for an extended one. This
  // call comes before the cell check, which looks at the sprite only when a button could be made.
  if (!SpriteButton(engine, n, value, base - n, b)) return;
  if (check == CellCheck::MoreThanOne &&
      engine.graphics.layers.sprites[static_cast<size_t>(n)].surface.cellCount < 2) {
    return;
  }
  b.effect = std::move(effect);
  ButtonState& s = Buttons(engine);
  // The first entry with the same value is overwritten in its old slot, so it keeps its place in
  // the table order that ButtonAt uses to choose between overlapping buttons. With no match the
  // button is appended like any other.
  if (replace) {
    for (int32_t i = 0; i < s.count; ++i) {
      if (s.entries[static_cast<size_t>(i)].value == value) {
        s.entries[static_cast<size_t>(i)] = std::move(b);
        return;
      }
    }
  }
  AppendButton(engine, b);
}

void CmdSpbtn(Engine& engine) {
  SpriteButtonCommand(engine, false, CellCheck::None, false);
}
void CmdSpbtn2(Engine& engine) {
  SpriteButtonCommand(engine, false, CellCheck::None, true);
}
void CmdCellcheckspbtn(Engine& engine) {
  SpriteButtonCommand(engine, false, CellCheck::MoreThanOne, false);
}
void CmdExbtn(Engine& engine) {
  SpriteButtonCommand(engine, true, CellCheck::None, false);
}
void CmdCellcheckexbtn(Engine& engine) {
  SpriteButtonCommand(engine, true, CellCheck::MoreThanOne, false);
}
void CmdExbtnD(Engine& engine) {
  Buttons(engine).defaultEffect = ReadStringExpression(engine);
}

// Moves all entries with this value, not just the first. They stay in the table with their value,
// so indices and count do not change and a later `spbtn2` with that value can fill the slot again.
void CmdDelbtn(Engine& engine) {
  const int32_t value = ReadNumber(engine);
  ButtonState& s = Buttons(engine);
  for (int32_t i = 0; i < s.count; ++i) {
    ButtonEntry& b = s.entries[static_cast<size_t>(i)];
    if (b.value != value) continue;
    b.x = kDeletedButtonX;
    // The right edge must follow x: a width of 100 gives 999 to 1098.
    b.right = InclusiveEnd(b.x, b.width);
  }
}

void CmdBtncancel(Engine& engine) {
  const int32_t k = ReadNumber(engine);
  ButtonState& s = Buttons(engine);
  // Dropping more than there are leaves an empty table; a negative count drops nothing.
  if (k > 0) s.count = k >= s.count ? 0 : s.count - k;
}

void CmdBtnarea(Engine& engine) {
  Buttons(engine).area = ReadNumber(engine);
}
void CmdBtndown(Engine& engine) {
  Buttons(engine).down = ReadNumber(engine);
}
// Shares its field with `btndown`, so whichever of the two runs last decides.
void CmdBtn0down(Engine& engine) {
  Buttons(engine).down = kButtonDownOffButtons;
}
void CmdMaskbtn(Engine& engine) {
  Buttons(engine).maskValue = ReadNumber(engine);
}
void CmdGetmouseover(Engine& engine) {
  ButtonState& s = Buttons(engine);
  s.hoverLow = ReadNumber(engine);
  s.hoverHigh = CommaNumber(engine);
}
void CmdBtntime(Engine& engine) {
  ButtonState& s = Buttons(engine);
  s.timer = ReadNumber(engine);
  s.waitForVoice = 0;
}
// Unlike `btntime` and `btntime2`, this leaves waitForVoice as it was.
void CmdBtntimer(Engine& engine) {
  Buttons(engine).timer = ReadNumber(engine);
}
void CmdBtntime2(Engine& engine) {
  ButtonState& s = Buttons(engine);
  s.timer = ReadNumber(engine);
  s.waitForVoice = 1;
}

// Makes a handler without arguments that switches one setting on. The field may be a nested one
// such as keys.pageUp, and the pasted name must match the one in the command table. None of these
// words switches a setting off; ResetButtons does that.
#define MAVELT_BUTTON_FLAG(word, field) \
  void Cmd_##word(Engine& engine) {     \
    Buttons(engine).field = 1;          \
  }
MAVELT_BUTTON_FLAG(spclclk, spaceIsClick)
MAVELT_BUTTON_FLAG(transbtn, transparentTest)
MAVELT_BUTTON_FLAG(getpageup, keys.pageUp)
MAVELT_BUTTON_FLAG(getpage, keys.page)
MAVELT_BUTTON_FLAG(getinsert, keys.insert)
MAVELT_BUTTON_FLAG(getzxc, keys.zxc)
MAVELT_BUTTON_FLAG(getenter, keys.enter)
MAVELT_BUTTON_FLAG(gettab, keys.tab)
MAVELT_BUTTON_FLAG(getfunction, keys.function)
MAVELT_BUTTON_FLAG(getcursor, keys.cursor)
MAVELT_BUTTON_FLAG(getskipoff, keys.skipOff)
#undef MAVELT_BUTTON_FLAG

// `escoutcursor` x, y
void CmdEscoutcursor(Engine& engine) {
  ButtonState& s = Buttons(engine);
  s.escOutX = ReadNumber(engine);
  s.escOutY = CommaNumber(engine);
  s.escOutCursorOn = 1;
}

// Returns which variable to store into, not its value; message is the error text for a wrong
// argument.
int32_t WaitVariable(Engine& engine, std::string_view message) {
  return ReadNumericVariable(engine, text_sjis::kTitleSyntax, message);
}

void ButtonWaitCommand(Engine& engine, bool keep) {
  const int32_t v = WaitVariable(engine, text_sjis::kMsgBtnwaitArgument);
  ButtonWaitRequest request;
  // Declared outside the branch because request keeps a pointer to it that must stay valid through
  // ButtonWait.
  ExtraButtons links;
  const TextWindow& t = engine.textWindow;
  // Decided once, before the wait, so the code after it agrees with what was passed in even if the
  // text window's state has changed meanwhile.
  const bool withLinks = t.textButtonsOn && !t.links.empty();
  if (withLinks) {
    links = PageTextButtons(engine, true);
    request.extra = &links;
  }
  const ButtonWaitOutcome out = ButtonWait(engine, request);
  // Stored before the abandoned check, so a wait that was cut short also updates it; -1 means no
  // text button.
  if (withLinks) engine.textWindow.hoveredTextButton = out.hoveredExtra;
  // An abandoned wait leaves the script's variable and the button table untouched.
  if (out.abandoned) return;
  StoreLimited(engine, v, out.result);
  // Only a positive result, a button's value, uses up the buttons. After 0 or a code such as -1
  // for a right click they remain, so a script can wait again without redefining them. The timer
  // and key settings stay in both cases.
  if (!keep && out.result > 0) {
    engine.graphics.buttonSurface.Reset();
    Buttons(engine).pictureTag.clear();
    Buttons(engine).count = 0;
  }
}

void CmdBtnwait(Engine& engine) {
  ButtonWaitCommand(engine, false);
}
void CmdBtnwait2(Engine& engine) {
  ButtonWaitCommand(engine, true);
}

void CmdGetbtntimer(Engine& engine) {
  const int32_t v = WaitVariable(engine, text_sjis::kMsgGetbtntimerArgument);
  // Reading the time does not clear it, so repeated calls give the same value until it is next
  // set.
  StoreLimited(engine, v, Buttons(engine).lastWaitTime);
}

void CmdIsdown(Engine& engine) {
  const int32_t v = WaitVariable(engine, text_sjis::kMsgIsdownArgument);
  // Samples the button at this moment without waiting.
  StoreLimited(engine, v, engine.platform.host->KeyDown(vk::kLButton) ? 1 : 0);
}

void CmdGetmousepos(Engine& engine) {
  const int32_t vx = WaitVariable(engine, text_sjis::kMsgGetmouseposFirst);
  ReadComma(engine);
  const int32_t vy = WaitVariable(engine, text_sjis::kMsgGetmouseposSecond);
  int x = 0, y = 0;
  // Asked once, after both variables are parsed, so x and y belong to the same moment.
  engine.platform.host->CursorPos(x, y);
  StoreLimited(engine, vx, x);
  StoreLimited(engine, vy, y);
}

// `getjoypad`: no joypad is read; all ten variables get 0.
void CmdGetjoypad(Engine& engine) {
  // All the variables are collected before the first is written, each with the message for its own
  // position.
  std::array<int32_t, kJoypadVariables> vars{};
  for (int32_t i = 0; i < kJoypadVariables; ++i) {
    if (i > 0) ReadComma(engine);
    vars[static_cast<size_t>(i)] =
        WaitVariable(engine, text_sjis::kMsgGetjoypadArgument[static_cast<size_t>(i)]);
  }
  for (int32_t v : vars) StoreLimited(engine, v, 0);
}

// `existspbtn` can share the handler of `spbtn` because SpriteButton already refuses a sprite
// without a picture.
constexpr CommandEntry kButtonCommands[] = {
    {"btndef", CmdBtndef},
    {"btn", CmdBtn},
    {"spbtn", CmdSpbtn},
    {"existspbtn", CmdSpbtn},
    {"spbtn2", CmdSpbtn2},
    {"cellcheckspbtn", CmdCellcheckspbtn},
    {"exbtn", CmdExbtn},
    {"cellcheckexbtn", CmdCellcheckexbtn},
    {"exbtn_d", CmdExbtnD},
    {"delbtn", CmdDelbtn},
    {"btncancel", CmdBtncancel},
    {"btnarea", CmdBtnarea},
    {"btndown", CmdBtndown},
    {"btn0down", CmdBtn0down},
    {"maskbtn", CmdMaskbtn},
    {"getmouseover", CmdGetmouseover},
    {"btntime", CmdBtntime},
    {"btntimer", CmdBtntimer},
    {"btntime2", CmdBtntime2},
    {"spclclk", Cmd_spclclk},
    {"transbtn", Cmd_transbtn},
    {"getpageup", Cmd_getpageup},
    {"getpage", Cmd_getpage},
    {"getinsert", Cmd_getinsert},
    {"getzxc", Cmd_getzxc},
    {"getenter", Cmd_getenter},
    {"gettab", Cmd_gettab},
    {"getfunction", Cmd_getfunction},
    {"getcursor", Cmd_getcursor},
    {"getskipoff", Cmd_getskipoff},
    {"escoutcursor", CmdEscoutcursor},
    {"btnwait", CmdBtnwait},
    {"btnwait2", CmdBtnwait2},
    {"getbtntimer", CmdGetbtntimer},
    {"isdown", CmdIsdown},
    {"getmousepos", CmdGetmousepos},
    {"getjoypad", CmdGetjoypad},
};

}  // namespace

// The span views an array with static storage, so it stays valid for the whole run;
// GraphicsCommands copies the entries into its joined table.
std::span<const CommandEntry> ButtonCommands() {
  return kButtonCommands;
}

}  // namespace mavelt
