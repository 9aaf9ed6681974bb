// String commands: conversions between numbers and text, length, substring and splitting.

#include <string>

#include "base/chars.h"
#include "core/command_args.h"
#include "core/command_tables.h"
#include "core/engine.h"
#include "core/error_box.h"
#include "core/interpreter_messages.h"
#include "core/messages.h"
#include "core/reader.h"
#include "platform/encoding.h"

namespace mavelt {

namespace {

using text_sjis::kTitleSyntax;

constexpr unsigned char kFullWidthDigitLead = 0x82;
constexpr unsigned char kFullWidthZeroTrail = 0x4F;

void CmdItoa(Engine& engine) {
  int32_t variable =
      ReadStringVariable(engine, kTitleSyntax, text_sjis::kFmtFirstArgStrVar, "itoa");
  ReadComma(engine);
  engine.vars.strings[variable] = std::to_string(ReadNumber(engine));
}

// The decimal text in full-width characters.
void CmdItoa2(Engine& engine) {
  int32_t variable =
      ReadStringVariable(engine, kTitleSyntax, text_sjis::kFmtFirstArgStrVar, "itoa");
  ReadComma(engine);
  std::string digits = std::to_string(ReadNumber(engine));
  std::string out;
  for (char d : digits) {
    if (d == '-') {
      out += text_sjis::kFullWidthMinus;
    } else {
      out += static_cast<char>(kFullWidthDigitLead);
      out += static_cast<char>(kFullWidthZeroTrail + (d - '0'));
    }
  }
  engine.vars.strings[variable] = std::move(out);
}

void CmdAtoi(Engine& engine) {
  int32_t variable =
      ReadNumericVariable(engine, kTitleSyntax, text_sjis::kFmtFirstArgNumVar, "atoi");
  ReadComma(engine);
  engine.vars.numeric[variable] = LeadingDecimal(ReadStringExpression(engine));
}

void CmdLen(Engine& engine) {
  int32_t variable =
      ReadNumericVariable(engine, kTitleSyntax, text_sjis::kFmtFirstArgNumVar, "len");
  ReadComma(engine);
  std::string text;
  ReadStringInto(engine, text);
  engine.vars.numeric[variable] = static_cast<int32_t>(text.size());
}

// `mid $v,s,start,count`, in bytes; a negative start or count gives the empty string.
void CmdMid(Engine& engine) {
  int32_t variable = ReadStringVariable(engine, kTitleSyntax, text_sjis::kFmtFirstArgStrVar, "mid");
  ReadComma(engine);
  std::string text;
  ReadStringInto(engine, text);
  ReadComma(engine);
  int32_t start = ReadNumber(engine);
  ReadComma(engine);
  int32_t count = ReadNumber(engine);
  if (start < 0 || count < 0 || static_cast<size_t>(start) > text.size()) {
    engine.vars.strings[variable].clear();
  } else {
    engine.vars.strings[variable] = text.substr(start, count);
  }
}

// The fields of `text` at `delimiter` into the targets that follow: `$n` takes the text, `%n`
// its leading number. Targets beyond the last field get empty texts and 0.
void SplitInto(Engine& engine, const std::string& text, char delimiter) {
  size_t place = 0;
  bool usedUp = false;
  std::string field;
  for (;;) {
    field.clear();
    if (!usedUp) {
      while (place < text.size() && text[place] != delimiter) {
        field += text[place];
        if (IsSjisLead(static_cast<unsigned char>(text[place])) && place + 1 < text.size()) {
          field += text[++place];
        }
        ++place;
      }
      if (place < text.size()) {
        ++place;  // the delimiter
      } else {
        usedUp = true;
      }
    }
    unsigned char kind = PeekByte(engine);
    if (kind != '$' && kind != '%') {
      ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgSplitTarget);
    }
    ++engine.interp.position;
    int32_t variable = ReadVariableNumber(engine);
    if (kind == '$') {
      engine.vars.strings[variable] = field;
    } else {
      engine.vars.numeric[variable] = LeadingDecimal(field);
    }
    if (!ReadOptionalComma(engine)) return;
  }
}

// The string and its one-byte delimiter, each followed by a comma.
char ReadSplitHead(Engine& engine, std::string& text) {
  ReadStringInto(engine, text);
  ReadComma(engine);
  std::string delimiter;
  ReadStringInto(engine, delimiter);
  if (delimiter.size() != 1)
    ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgSplitDelimiter);
  ReadComma(engine);
  return delimiter[0];
}

void CmdSplit(Engine& engine) {
  std::string text;
  char delimiter = ReadSplitHead(engine, text);
  SplitInto(engine, text, delimiter);
}

// As split, with a number before the targets that is read and not used.
void CmdSplitnum(Engine& engine) {
  std::string text;
  char delimiter = ReadSplitHead(engine, text);
  ReadNumber(engine);
  ReadComma(engine);
  SplitInto(engine, text, delimiter);
}

constexpr CommandEntry kStringCommands[] = {
    {"itoa", CmdItoa}, {"itoa2", CmdItoa2}, {"atoi", CmdAtoi},         {"len", CmdLen},
    {"mid", CmdMid},   {"split", CmdSplit}, {"splitnum", CmdSplitnum},
};

}  // namespace

std::span<const CommandEntry> StringCommands() {
  return kStringCommands;
}

}  // namespace mavelt
