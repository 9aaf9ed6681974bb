// Commands of the click waits: `click` and its kin, skip, auto and read-skip modes, click
// sounds and the click and timer traps.

#include "core/command_args.h"
#include "core/engine.h"
#include "core/error_box.h"
#include "core/executor.h"
#include "core/messages.h"
#include "core/reader.h"
#include "core/startup.h"
#include "storage/persistent_data.h"
#include "text/click_wait.h"
#include "text/text_commands.h"
#include "text/text_window.h"
#include "text/writer_messages.h"
#include "ui/menu_commands.h"
#include "ui/wait.h"
#include "ui/window.h"

namespace mavelt {

namespace {

// Put into rightClickMode for the length of a plain wait. ClickWait gives a meaning of its own
// only to mode 2, so this value never makes it abandon the wait for a subroutine.
constexpr int32_t kRightClickNothing = -2;

// The click wait of `click`, `clickpos` and `lrclick`: no cursor, the right click does nothing
// meanwhile; a reset chosen in the right-click menu is carried out afterwards.
void PlainClickWait(Engine& engine) {
  // rightClickMode is engine-wide, so it is saved here and put back however the wait ends.
  // ClickWait's result is dropped: the callers learn of a reset from rmenuResetPending instead.
  Interpreter& in = engine.interp;
  const int32_t mode = in.rightClickMode;
  in.rightClickMode = kRightClickNothing;
  // ClickWait reads this as its cursor kind. 0 means that no cursor is drawn, the right click,
  // Escape and the wheel are not looked at, and clickVoice is the sound at the end.
  engine.textWindow.cursorShown = 0;
  ClickWait(engine);
  in.rightClickMode = mode;
}

// Must come after PlainClickWait has returned, so that GameReset does not run with the temporary
// right-click mode still in place.
void AfterPlainClickWait(Engine& engine) {
  if (engine.interp.rmenuResetPending) GameReset(engine);
}

// ASCII letters only. Bytes from 0x80 up, digits and signs are refused, which sends the trap
// commands to their error box.
bool StartsWord(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Decides on a single peeked byte whether ReadLabel is to take the argument.
bool StartsLabel(unsigned char c) {
  return c == '*' || c == '"' || c == '$';
}

// What ReadTrapArgument found. Only Label comes with text in its label parameter; for the other
// three the string stays as the caller passed it.
enum class TrapWord { Label, Off, Stop, Resume };

// A label, or one of the words off, stop and resume; anything else is the error box.
TrapWord ReadTrapArgument(Engine& engine, std::string& label, std::string_view message) {
  unsigned char c = PeekByte(engine);
  if (StartsLabel(c)) {
    label = ReadLabel(engine);
    return TrapWord::Label;
  }
  if (StartsWord(c)) {
    std::string_view word = ReadWord(engine);
    if (word == "off") return TrapWord::Off;
    if (word == "stop") return TrapWord::Stop;
    if (word == "resume") return TrapWord::Resume;
  }
  // Reached by a wrong first byte and also by an unknown word. No value is returned after this
  // call, so ReportFatalError must not come back.
  ReportFatalError(engine, text_sjis::kTitleError, message);
}

// Resumes a stopped trap; when it fired while stopped, jumps to its label now.
void ResumeTrap(Engine& engine, std::string& label, int32_t& state) {
  // States as used here: 0 armed, 1 stopped, 2 fired while stopped. The label is moved out and
  // emptied before the jump, so a trap that goes off this way is used up and has to be set again.
  if (state == 2 && !label.empty()) {
    std::string target = std::move(label);
    label.clear();
    state = 0;
    JumpToLabel(engine, target);
    return;
  }
  // Also reached with state 2 when `off` has emptied the label in the meantime: then there is
  // nowhere to jump to.
  state = 0;
}

// Shared end of the five click trap commands. Each caller sets its variant flags first, so those
// flags change even when the argument turns out to be off, stop or resume.
void ClickTrapArgument(Engine& engine) {
  TrapState& t = engine.interp.traps;
  std::string label;
  switch (ReadTrapArgument(engine, label, writer_sjis::kMsgTrap)) {
    case TrapWord::Label:
      t.clickLabel = std::move(label);
      // Click and timer traps share this flag and the one set last wins; timerLabel itself is
      // kept.
      t.timerTrap = 0;
      t.clickState = 0;
      // Clicks made before the trap was set must not count for it.
      DropPendingClicks(engine);
      break;
    case TrapWord::Off:
      // Only the label goes; clickState stays until a new label or `resume` sets it to 0.
      t.clickLabel.clear();
      break;
    case TrapWord::Stop:
      t.clickState = 1;
      break;
    case TrapWord::Resume:
      ResumeTrap(engine, t.clickLabel, t.clickState);
      break;
  }
}

}  // namespace

void CmdClick(Engine& engine) {
  PlainClickWait(engine);
  AfterPlainClickWait(engine);
}

// ReadNumericVariable yields the index of a variable, not its value, so both targets are fixed
// before the wait. The position is read from the window afterwards. The direct writes to numeric
// bypass StoreLimited, hence ApplyLimits at the end.
void CmdClickpos(Engine& engine) {
  int32_t x = ReadNumericVariable(engine, text_sjis::kTitleSyntax, writer_sjis::kMsgClickposFirst);
  ReadComma(engine);
  int32_t y = ReadNumericVariable(engine, text_sjis::kTitleSyntax, writer_sjis::kMsgClickposSecond);
  PlainClickWait(engine);
  AfterPlainClickWait(engine);
  engine.vars.numeric[x] = engine.window.clickX;
  engine.vars.numeric[y] = engine.window.clickY;
  engine.vars.ApplyLimits();
}

void CmdClickclear(Engine& engine) {
  engine.window.clickX = engine.window.clickY = -1;
}

// Uses Wait directly, so the skip key, skip mode, auto mode and the automatic click do not
// complete it as they do ClickWait. The flags are cleared first so that an older click does not
// count.
void CmdLrclick(Engine& engine) {
  Window& w = engine.window;
  w.leftClicked = w.rightClicked = 0;
  WaitResult r = Wait(engine, {.done = [&](const Message* handled) {
                        return handled != nullptr && (w.leftClicked != 0 || w.rightClicked != 0);
                      }});
  // Left gives 1 and right 0; if both are set, left wins. An abandoned wait leaves lastResult as
  // it was.
  if (r == WaitResult::Completed) engine.interp.lastResult = w.leftClicked ? 1 : 0;
  w.leftClicked = w.rightClicked = 0;
  AfterPlainClickWait(engine);
}

void CmdAutoclick(Engine& engine) {
  int32_t ms = ReadNumber(engine);
  Window& w = engine.window;
  if (ms == 0) {
    w.autoClickOn = 0;
    return;
  }
  // While this is on, ClickWait ignores clicks and the skip key and ends by time: with 500 it ends
  // at the first check 500 ms or more after its start. A negative number also gets here and ends
  // the wait at its first check.
  w.autoClickOn = 1;
  engine.platform.host->Post({Msg::Command, static_cast<uint32_t>(kCmdDefaultMode), 0});
  engine.text.autoClickTime = ms;
}

void CmdAutomode(Engine&) {}

// The sign chooses the meaning in AutoAdvanceTime: 2000 is a fixed 2000 ms, while -50 after a text
// of 20 cells gives 20 * 50 = 1000 ms.
void CmdAutomodeTime(Engine& engine) {
  engine.text.autoModeTime = ReadNumber(engine);
}

// The middle argument is the same setting as in `automode_time`; the outer two are the slider's
// range. The time is not forced into that range here.
void CmdAutomodeTime2(Engine& engine) {
  ClickWaitState& s = engine.text.waits;
  s.autoSpeedMin = ReadNumber(engine);
  ReadComma(engine);
  engine.text.autoModeTime = ReadNumber(engine);
  ReadComma(engine);
  s.autoSpeedMax = ReadNumber(engine);
}

void CmdSkipoff(Engine& engine) {
  engine.window.skipMode = engine.window.autoMode = 0;
}

// Auto mode is tested first, so the answer is 2 even if skip mode is on as well.
void CmdIsskip(Engine& engine) {
  int32_t v = ReadNumericVariable(engine, text_sjis::kTitleSyntax, writer_sjis::kMsgIsskip);
  const Window& w = engine.window;
  StoreLimited(engine, v, w.autoMode ? 2 : w.skipMode ? 1 : 0);
}

void CmdKidokuskip(Engine& engine) {
  CreateReadFlags(engine);
}

void CmdKidokumode(Engine& engine) {
  engine.window.readSkip = ReadNumber(engine) != 0;
}

// ClickWait plays pageVoice after a page wait and clickVoice after the others, `click` included.
// An empty name means silence. Both names are cut to kMaxVoiceName bytes.
void CmdClickvoice(Engine& engine) {
  ClickWaitState& s = engine.text.waits;
  s.clickVoice = ReadStringExpression(engine);
  ReadComma(engine);
  s.pageVoice = ReadStringExpression(engine);
  if (s.clickVoice.size() > kMaxVoiceName) s.clickVoice.resize(kMaxVoiceName);
  if (s.pageVoice.size() > kMaxVoiceName) s.pageVoice.resize(kMaxVoiceName);
}

void CmdIspage(Engine& engine) {
  int32_t v = ReadNumericVariable(engine, text_sjis::kTitleSyntax, writer_sjis::kMsgIspage);
  StoreLimited(engine, v, engine.text.writer.textgosubWaitKind);
}

void CmdBtnnowindowerase(Engine& engine) {
  engine.textWindow.buttonWaitKeepsWindow = 1;
}

// The plain form drops all the variant flags, whichever command set them before.
void CmdTrap(Engine& engine) {
  TrapState& t = engine.interp.traps;
  t.lrTrap = t.rTrap = t.trap2 = 0;
  ClickTrapArgument(engine);
}

// lrTrap and rTrap exclude each other, so setting one clears the other; trap2 keeps its value.
void CmdLrTrap(Engine& engine) {
  TrapState& t = engine.interp.traps;
  t.lrTrap = 1;
  t.rTrap = 0;
  ClickTrapArgument(engine);
}

void CmdRTrap(Engine& engine) {
  TrapState& t = engine.interp.traps;
  t.rTrap = 1;
  t.lrTrap = 0;
  ClickTrapArgument(engine);
}

void CmdLrTrap2(Engine& engine) {
  TrapState& t = engine.interp.traps;
  t.lrTrap = 1;
  t.trap2 = 1;
  t.rTrap = 0;
  ClickTrapArgument(engine);
}

// Adds trap2 to whatever lrTrap and rTrap already say, unlike `trap`, which clears them.
void CmdTrap2(Engine& engine) {
  engine.interp.traps.trap2 = 1;
  ClickTrapArgument(engine);
}

void CmdTimertrap(Engine& engine) {
  TrapState& t = engine.interp.traps;
  std::string label;
  switch (ReadTrapArgument(engine, label, writer_sjis::kMsgTimertrap)) {
    case TrapWord::Label: {
      ReadComma(engine);
      int32_t ms = ReadNumber(engine);
      // Stored only after the comma and the time have been read. The deadline is a point on the
      // clock, not a length: 3000 read at clock 10000 gives 13000.
      t.timerLabel = std::move(label);
      t.timerTrap = 1;
      t.timerState = 0;
      t.timerDeadline = engine.platform.clock->NowMs() + static_cast<uint32_t>(ms);
      break;
    }
    case TrapWord::Off:
      t.timerLabel.clear();
      break;
    case TrapWord::Stop:
      t.timerState = 1;
      break;
    case TrapWord::Resume:
      ResumeTrap(engine, t.timerLabel, t.timerState);
      break;
  }
}

void CmdLrTrapValue(Engine& engine) {
  Window& w = engine.window;
  unsigned char c = PeekByte(engine);
  if (c == '%') {
    int32_t v = ReadNumericVariable(engine, text_sjis::kTitleError, writer_sjis::kMsgTrapValue);
    // The variable starts from 0 when the trap is armed, and its index is what the window keeps.
    engine.vars.numeric[v] = 0;
    w.clickTrapVariable = v;
    w.clickTrapArmed = 1;
    return;
  }
  // A word other than off is consumed and then falls through to the error box.
  if (StartsWord(c) && ReadWord(engine) == "off") {
    w.clickTrapArmed = 0;
    return;
  }
  ReportFatalError(engine, text_sjis::kTitleError, writer_sjis::kMsgTrapValue);
}

}  // namespace mavelt
