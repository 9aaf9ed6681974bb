// Display-text modes set by the definition block, and `gettag`, which reads the tag of the line
// whose text-tag routine is running.

#include <cstdlib>

#include "base/chars.h"
#include "core/command_args.h"
#include "core/engine.h"
#include "core/error_box.h"
#include "core/messages.h"
#include "core/reader.h"
#include "platform/encoding.h"
#include "text/text_commands.h"

namespace mavelt {

namespace {

constexpr std::string_view kMsgBadGettag =
    "gettag\x8ew\x92\xe8\x82\xaa\x8a\xd4\x88\xe1\x82\xc1\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x81"
    "B";  // gettag指定が間違っています。

bool IsTagBlank(char c) {
  return c == ' ' || c == '\t';
}

// The next `/`-separated part of the tag at p (advanced past it and its `/`).
std::string NextPart(const std::string& buf, size_t& p) {
  while (IsTagBlank(buf[p])) ++p;
  size_t start = p;
  // Stops on the closing bracket without passing it, so later calls find the tag used up. A part
  // before a slash does pass the slash.
  while (buf[p] != '/' && buf[p] != ']' && buf[p] != '\0') {
    // The second byte of a Shift-JIS character can equal a closing bracket, so pairs are stepped
    // over whole, but never across the terminator.
    p += IsSjisLead(static_cast<unsigned char>(buf[p])) && buf[p + 1] != '\0' ? 2 : 1;
  }
  size_t end = p;
  while (end > start && IsTagBlank(buf[end - 1])) --end;
  if (buf[p] == '/') ++p;
  return buf.substr(start, end - start);
}

}  // namespace

void CmdLinepage(Engine& engine) {
  engine.interp.modes.linepage = 1;
}

void CmdLinepage2(Engine& engine) {
  engine.interp.modes.linepage2 = 1;
  engine.interp.modes.linepage2Lines = ReadNumber(engine);
  // The writer works from its own copy of the line count, so both are set together.
  engine.text.writer.clickPageLines = engine.interp.modes.linepage2Lines;
}

void CmdPagetag(Engine& engine) {
  engine.interp.modes.pagetag = 1;
}

void CmdPretextgosub(Engine& engine) {
  std::string label = ReadLabel(engine);
  engine.interp.modes.pretextgosub = 1;
  engine.interp.modes.pretextgosubLabel = std::move(label);
}

void CmdGettag(Engine& engine) {
  Interpreter& in = engine.interp;
  const std::string& buf = in.script.buffer;
  // Kept as a pointer because the position is written back once the tag has been read.
  int32_t* saved = in.callStack.count > 0 ? &in.callStack.entries[in.callStack.count - 1] : nullptr;
  bool hasTag =
      saved && *saved >= 0 && *saved < static_cast<int32_t>(buf.size()) && buf[*saved] == '[';
  size_t p = hasTag ? static_cast<size_t>(*saved) + 1 : 0;
  do {
    unsigned char c = PeekByte(engine);
    // Variables beyond the last part are cleared: for [name/12] and three variables, the first two
    // get name and 12, the third an empty string or 0.
    bool partsLeft = hasTag && buf[p] != ']' && buf[p] != '\0';
    if (c == '$') {
      int32_t v = ReadStringVariable(engine, text_sjis::kTitleError, kMsgBadGettag);
      engine.vars.strings[v] = partsLeft ? NextPart(buf, p) : std::string();
    } else if (c == '%') {
      int32_t v = ReadNumericVariable(engine, text_sjis::kTitleError, kMsgBadGettag);
      StoreLimited(engine, v, partsLeft ? LeadingDecimal(NextPart(buf, p)) : 0);
    } else {
      ReportFatalError(engine, text_sjis::kTitleError, kMsgBadGettag);
    }
  } while (ReadOptionalComma(engine));
  // The saved position moves behind the tag and any run of closing brackets, so that returning
  // from the routine resumes after it.
  if (hasTag) {
    while (buf[p] != ']' && buf[p] != '\0') ++p;
    while (buf[p] == ']') ++p;
    *saved = static_cast<int32_t>(p);
  }
}

}  // namespace mavelt
