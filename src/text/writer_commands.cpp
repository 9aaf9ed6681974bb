// Commands of the display-text writer: speeds, click-trigger characters, line breaking,
// indent, textgosub and the text it writes.

#include "core/engine.h"
#include "core/error_box.h"
#include "core/messages.h"
#include "core/reader.h"
#include "core/startup.h"
#include "text/text_commands.h"
#include "text/text_window.h"
#include "text/writer.h"
#include "text/writer_messages.h"

namespace mavelt {

void CmdPuttext(Engine& engine) {
  std::string text = ReadStringExpression(engine);
  WriteText(engine, text);
  // A reset that became pending is done after WriteText has returned, not in the middle of the
  // output.
  if (engine.interp.rmenuResetPending) GameReset(engine);
}

void CmdBr(Engine& engine) {
  EndOfLine(engine);
}

void CmdTextmode(Engine& engine) {
  int32_t mode = ReadNumber(engine);
  // The window is erased while the old textMode is still in force; the new mode is stored
  // afterwards.
  if (engine.textWindow.windowShown) EraseWindow(engine);
  engine.text.textMode = mode;
}

void CmdClickstr(Engine& engine) {
  std::string chars = ReadStringExpression(engine);
  ReadComma(engine);
  int32_t lines = ReadNumber(engine);
  // Cut by bytes, not characters: a 300-byte list keeps its first 255 bytes.
  if (chars.size() > kMaxClickChars) chars.resize(kMaxClickChars);
  engine.text.writer.clickChars = std::move(chars);
  engine.text.writer.clickPageLines = lines;
}

void CmdTextgosub(Engine& engine) {
  engine.text.writer.textgosubLabel = ReadLabel(engine);
  engine.interp.modes.textgosub = 1;
}

void CmdTexec(Engine& engine) {
  CompleteTextgosub(engine, false);
}

void CmdTexec2(Engine& engine) {
  CompleteTextgosub(engine, true);
}

void CmdTextspeed(Engine& engine) {
  engine.textWindow.charDelay = ReadNumber(engine);
}

void CmdDefaultspeed(Engine& engine) {
  WriterState& ws = engine.text.writer;
  for (int32_t s = 0; s < kSpeedCount; ++s) {
    // The comma stands between the numbers, so none is read before the first; the order is slow,
    // normal, fast.
    if (s > 0) ReadComma(engine);
    ws.speedTable[static_cast<size_t>(s)] = ReadNumber(engine);
  }
}

void CmdTextspeeddefault(Engine& engine) {
  const WriterState& ws = engine.text.writer;
  engine.textWindow.charDelay = ws.speedCustomised ? ws.speedTable[kSpeedSlow] : kMenuSpeed;
}

void CmdSettextspeed(Engine& engine) {
  WriterState& ws = engine.text.writer;
  // RunTextSpeedDialog reads this range when it opens, keeps 16 bits of each end and clamps
  // charDelay into it.
  ws.speedRangeMin = ReadNumber(engine);
  ReadComma(engine);
  ws.speedRangeMax = ReadNumber(engine);
}

void CmdIndent(Engine& engine) {
  engine.text.writer.indentColumns = ReadNumber(engine);
}

void CmdKinsoku(Engine& engine) {
  unsigned char c = PeekByte(engine);
  bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  // ReadWord is called on a letter only; anything else, such as a digit, leaves the word empty and
  // ends in the error below.
  std::string_view word = letter ? ReadWord(engine) : std::string_view();
  if (word == "on") {
    engine.text.writer.kinsokuOff = 0;
  } else if (word == "off") {
    engine.text.writer.kinsokuOff = 1;
  } else {
    ReportFatalError(engine, text_sjis::kTitleError, writer_sjis::kMsgKinsokuOnOff);
  }
}

void CmdSetkinsoku(Engine& engine) {
  // The script gives the no-line-start table first. It waits in a local, so neither table changes
  // before both strings are read.
  std::string noStart = ReadStringExpression(engine);
  ReadComma(engine);
  engine.text.writer.noLineEnd = ReadStringExpression(engine);
  engine.text.writer.noLineStart = std::move(noStart);
}

void CmdAddkinsoku(Engine& engine) {
  std::string noStart = ReadStringExpression(engine);
  ReadComma(engine);
  // TableHolds reads pairs from the start of the table, so appended text must consist of whole
  // two-byte characters.
  engine.text.writer.noLineEnd += ReadStringExpression(engine);
  engine.text.writer.noLineStart += noStart;
}

void CmdTextbtnstart(Engine& engine) {
  engine.textWindow.linkStartNumber = ReadNumber(engine);
}

}  // namespace mavelt
