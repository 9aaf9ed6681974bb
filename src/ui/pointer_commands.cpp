// The pointer and window commands: `mousecursor`, `movemousecursor`, `minimizewindow`,
// `getwindowsize` and `isfull`.

#include <string>
#include <vector>

#include "core/command_args.h"
#include "core/engine.h"
#include "core/error_box.h"
#include "core/messages.h"
#include "core/reader.h"
#include "platform/cursor_file.h"
#include "storage/archive.h"
#include "ui/menu_customise.h"
#include "ui/menu_messages.h"

namespace mavelt {

namespace {

constexpr std::string_view kWordOff = "off";

bool StartsString(unsigned char c) {
  return c == '"' || c == '$';
}

bool StartsWord(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// `mousecursor` off | file: the arrow again, or the pointer picture of a .cur or .ani file (a
// loose file or an archive entry).
void CmdMousecursor(Engine& engine) {
  Window& w = engine.window;
  Host& host = *engine.platform.host;
  const unsigned char c = PeekByte(engine);
  if (!StartsString(c)) {
    if (!StartsWord(c) || ReadWord(engine) != kWordOff)
      ReportFatalError(engine, text_sjis::kTitleError, menu_sjis::kMsgMousecursorParameter);
    host.SetCursorImage(nullptr);
    w.customCursor = 0;
    return;
  }
  const std::string name = ReadStringExpression(engine);
  std::vector<uint8_t> bytes;
  if (!ReadResource(engine, name, bytes))
    ReportFatalError(engine, text_sjis::kTitleError, menu_sjis::kMsgCursorFileMissing);
  // A file that is no pointer file leaves no custom pointer, as a failed load does.
  std::optional<CursorImage> image = DecodeCursorFile(bytes.data(), bytes.size());
  w.customCursor = image ? 1 : 0;
  host.SetCursorImage(image ? &*image : nullptr);
}

// `movemousecursor` x, y: the pointer to a position of the game screen.
void CmdMovemousecursor(Engine& engine) {
  const int32_t x = ReadNumber(engine);
  ReadComma(engine);
  const int32_t y = ReadNumber(engine);
  engine.platform.host->SetCursorPos(x, y);
}

// `minimizewindow`: the window goes to the task bar; full screen never changed the monitor's
// mode, so there is none to give back.
void CmdMinimizewindow(Engine& engine) {
  engine.platform.host->Minimize();
}

// `getwindowsize` %w, %h: the game screen's size.
void CmdGetwindowsize(Engine& engine) {
  const int32_t w =
      ReadNumericVariable(engine, text_sjis::kTitleSyntax, menu_sjis::kMsgGetwindowsizeFirst);
  ReadComma(engine);
  const int32_t h =
      ReadNumericVariable(engine, text_sjis::kTitleSyntax, menu_sjis::kMsgGetwindowsizeSecond);
  StoreLimited(engine, w, engine.window.screenWidth);
  StoreLimited(engine, h, engine.window.screenHeight);
}

// `isfull` %v: 1 in full-screen mode, else 0.
void CmdIsfull(Engine& engine) {
  const int32_t v =
      ReadNumericVariable(engine, text_sjis::kTitleSyntax, menu_sjis::kMsgIsfullVariable);
  StoreLimited(engine, v, engine.window.fullScreen ? 1 : 0);
}

constexpr CommandEntry kPointerCommands[] = {
    {"mousecursor", CmdMousecursor},
    {"movemousecursor", CmdMovemousecursor},
    {"minimizewindow", CmdMinimizewindow},
    {"getwindowsize", CmdGetwindowsize},
    {"isfull", CmdIsfull},
};

}  // namespace

std::span<const CommandEntry> PointerCommands() {
  return kPointerCommands;
}

}  // namespace mavelt
