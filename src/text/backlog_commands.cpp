// The backlog's commands: recording on and off, storing and flushing pages, the display's
// settings, and reading stored pages into variables.

#include <string>
#include <string_view>

#include "base/chars.h"
#include "core/command_args.h"
#include "core/engine.h"
#include "core/messages.h"
#include "core/reader.h"
#include "graphics/image_loader.h"
#include "text/backlog.h"
#include "text/backlog_messages.h"
#include "text/text_commands.h"

namespace mavelt {

namespace {

// The text without line feeds (and without `\` bytes when asked), a double-byte character
// always copied whole so that its second byte is never taken for either.
std::string WithoutBreaks(std::string_view text, bool dropBackslash) {
  // A Shift-JIS second byte can equal 0x5C, the code of `\`. For the bytes 0x95 0x5C the lead test
  // copies both and moves past them, so dropBackslash leaves the character whole.
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // A lead byte that ends the text has no partner: it fails the bound check and is copied below
    // as a single byte.
    if (IsSjisLead(c) && i + 1 < text.size()) {
      out += text[i];
      out += text[++i];
      continue;
    }
    if (c == '\n' || (dropBackslash && c == '\\')) continue;
    out += text[i];
  }
  return out;
}

// The result is an index into `engine.vars.strings`; message is the text that goes with the
// calling command's argument.
int32_t ReadStringTarget(Engine& engine, std::string_view message) {
  return ReadStringVariable(engine, text_sjis::kTitleSyntax, message);
}

}  // namespace

void CmdLookbackon(Engine& engine) {
  engine.text.backlog.backlogOn = 1;
}

void CmdLookbackoff(Engine& engine) {
  engine.text.backlog.backlogOn = 0;
}

void CmdLookbackflush(Engine& engine) {
  FlushBacklog(engine);
}

void CmdTextcommit(Engine& engine) {
  CommitPage(engine);
}

void CmdLookbackcolor(Engine& engine) {
  engine.text.backlog.backlogColor = ReadColor(engine);
}

void CmdLookbackvoice(Engine& engine) {
  engine.text.backlog.backlogVoice = ReadStringExpression(engine);
}

void CmdLookbackbutton(Engine& engine) {
  Backlog& b = engine.text.backlog;
  // The operands follow the enum: up highlighted, up normal, down highlighted, down normal, with a
  // comma before each but the first.
  for (int i = 0; i < kBacklogButtons; ++i) {
    if (i > 0) ReadComma(engine);
    const std::string name = ReadStringExpression(engine);
    LoadImage(engine, b.backlogButtons[i], name);
  }
  // Set after all four loads; it keeps LoadDefaultBacklogButtons from replacing these pictures.
  b.buttonsLoaded = true;
}

void CmdLookbacksp(Engine& engine) {
  Backlog& b = engine.text.backlog;
  const int32_t up = ReadNumber(engine);
  ReadComma(engine);
  const int32_t down = ReadNumber(engine);
  // The numbers are stored unchecked. ControlSprite turns one outside the sprite table into a null
  // pointer, and the display then goes without that control.
  b.backlogSpriteMode = 1;
  b.backlogUpSprite = up;
  b.backlogDownSprite = down;
}

void CmdGetlog(Engine& engine) {
  const int32_t v = ReadStringTarget(engine, text_sjis::kMsgGetlogArgument);
  ReadComma(engine);
  engine.vars.strings[v] = GetPageText(engine, ReadNumber(engine));
}

void CmdGetlogtext(Engine& engine) {
  const int32_t v = ReadStringTarget(engine, text_sjis::kMsgGetlogtextArgument);
  ReadComma(engine);
  // Unlike getlog, this drops line feeds; `\` bytes stay because of the false.
  engine.vars.strings[v] = WithoutBreaks(GetPageText(engine, ReadNumericOperand(engine)), false);
}

void CmdGettaglog(Engine& engine) {
  const int32_t v = ReadStringTarget(engine, text_sjis::kMsgGettaglogArgument);
  ReadComma(engine);
  engine.vars.strings[v] = GetPageTag(engine, ReadNumber(engine));
}

void CmdGettext(Engine& engine) {
  const int32_t v = ReadStringTarget(engine, text_sjis::kMsgGettextArgument);
  // Reads the page in progress without storing it, and drops `\` bytes as well as line feeds.
  engine.vars.strings[v] = WithoutBreaks(engine.text.backlog.pageRecord, true);
}

void CmdCheckpage(Engine& engine) {
  const int32_t v =
      ReadNumericVariable(engine, text_sjis::kTitleSyntax, text_sjis::kMsgCheckpageArgument);
  ReadComma(engine);
  engine.vars.numeric[v] = PageExists(engine, ReadNumber(engine));
}

// The pixel where the next line of a horizontal page begins.
void CmdGetnextline(Engine& engine) {
  const int32_t x =
      ReadNumericVariable(engine, text_sjis::kTitleSyntax, text_sjis::kMsgGetnextlineArguments);
  ReadComma(engine);
  const int32_t y =
      ReadNumericVariable(engine, text_sjis::kTitleSyntax, text_sjis::kMsgGetnextlineArguments);
  const TextWindow& t = engine.textWindow;
  // With cursorLine 2, pitchY 30 and textTop 10, x gets textLeft and y gets (2 + 1) * 30 + 10 =
  // 100.
  engine.vars.numeric[x] = t.textLeft;
  // Script arithmetic wraps around.
  const int64_t line = (int64_t{t.cursorLine} + 1) * t.pitchY + t.textTop;
  // Going through uint32_t keeps the low 32 bits of the 64-bit sum, which gives the wrap-around.
  engine.vars.numeric[y] = static_cast<int32_t>(static_cast<uint32_t>(line));
  // Both variables were written directly, so the limits are applied once, after the second write.
  engine.vars.ApplyLimits();
}

}  // namespace mavelt
