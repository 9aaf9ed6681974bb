#include "datafiles/table_file.h"

#include <string_view>

#include "base/chars.h"
#include "core/command_args.h"
#include "core/engine.h"
#include "core/error_box.h"
#include "core/messages.h"
#include "core/reader.h"
#include "core/script.h"
#include "core/warnings.h"
#include "datafiles/datafile_messages.h"
#include "datafiles/datafile_tables.h"
#include "platform/encoding.h"
#include "storage/archive.h"

namespace mavelt {

namespace {

constexpr int kEndOfFile = -1;
constexpr std::string_view kLineBreak = "\r\n";

// The next byte of the file, decoded; kEndOfFile (and the end indicator set) past the end.
int NextByte(TableFile& t) {
  if (!t.reading || t.position >= t.data.size()) {
    t.atEnd = true;
    return kEndOfFile;
  }
  const uint8_t b = t.data[t.position++];
  return t.coded ? (b ^ kSceneDatKey) : b;
}

bool EndsField(int c) {
  return c == kEndOfFile || c == '\n' || c == ',';
}

// A string field: a line feed or comma ends it, carriage returns are dropped, and the second
// byte of a two-byte character is taken with its first unexamined.
std::string ReadStringField(TableFile& t) {
  std::string field;
  for (int c = NextByte(t); !EndsField(c); c = NextByte(t)) {
    if (c == '\r') continue;
    if (IsSjisLead(static_cast<unsigned char>(c))) {
      const int trail = NextByte(t);
      if (trail == kEndOfFile) {
        if (field.size() < kMaxTableFieldBytes) field += static_cast<char>(c);
        break;
      }
      if (field.size() + 2 <= kMaxTableFieldBytes) {
        field += static_cast<char>(c);
        field += static_cast<char>(trail);
      }
      continue;
    }
    if (field.size() < kMaxTableFieldBytes) field += static_cast<char>(c);
  }
  return field;
}

// A number field: blanks and carriage returns are skipped; the leading decimal number of the
// rest is the value (0 for none).
int32_t ReadNumberField(TableFile& t) {
  std::string field;
  for (int c = NextByte(t); !EndsField(c); c = NextByte(t)) {
    if (c == '\t' || c == '\r' || c == ' ') continue;
    if (field.size() < kMaxTableFieldBytes) field += static_cast<char>(c);
  }
  return LeadingDecimal(field, Overflow::Saturate);
}

void Put(TableFile& t, std::string_view bytes) {
  if (t.reading) return;  // a file opened for reading takes no writes
  for (char c : bytes) {
    t.written += t.coded ? static_cast<char>(static_cast<uint8_t>(c) ^ kSceneDatKey) : c;
  }
}

[[noreturn]] void Fail(Engine& engine, std::string_view message) {
  ReportFatalError(engine, text_sjis::kTitleError, message);
}

void RequireOpen(Engine& engine) {
  if (engine.dataFiles.table.name.empty()) Fail(engine, text_sjis::kMsgCsvNotOpen);
}

// `csvopen` name, mode: "r", "rc", "w" or "wc"; any other mode keeps the previous one.
void CmdCsvopen(Engine& engine) {
  TableFile& t = engine.dataFiles.table;
  if (!t.name.empty()) Fail(engine, text_sjis::kMsgCsvTwoAtOnce);
  std::string name = ReadStringExpression(engine);
  ReadComma(engine);
  const std::string mode = ReadStringExpression(engine);
  if (mode == "r" || mode == "rc" || mode == "w" || mode == "wc") {
    t.reading = mode[0] == 'r';
    t.coded = mode.size() == 2;
  }
  t.data.clear();
  t.position = 0;
  t.atEnd = false;
  t.written.clear();
  Files& files = *engine.platform.files;
  if (t.reading) {
    if (name.empty() || !ReadResource(engine, name, t.data)) {
      Fail(engine, text_sjis::kMsgCsvCannotOpen);
    }
  } else {
    // A new file is made now, so that a name that cannot be written is refused at once; an
    // existing one keeps its contents until the new ones replace them at the close.
    if (name.empty() || (!files.Exists(name) && !files.WriteGameFile(name, "", 0))) {
      Fail(engine, text_sjis::kMsgCsvCannotOpen);
    }
    t.firstWrite = 1;
  }
  t.name = std::move(name);
}

void CmdCsvclose(Engine& engine) {
  CloseTableFile(engine);
}

// `csvread` targets: one field into each `$n` or `%n`.
void CmdCsvread(Engine& engine) {
  RequireOpen(engine);
  TableFile& t = engine.dataFiles.table;
  engine.interp.lastResult = 0;
  for (;;) {
    const unsigned char kind = PeekByte(engine);
    if (kind != '$' && kind != '%') Fail(engine, text_sjis::kMsgCsvreadBadTarget);
    ++engine.interp.position;
    const int32_t variable = ReadVariableNumber(engine);
    if (kind == '$') {
      engine.vars.strings[variable] = ReadStringField(t);
    } else {
      engine.vars.numeric[variable] = ReadNumberField(t);
    }
    if (!ReadOptionalComma(engine)) break;
  }
  engine.vars.ApplyLimits();
}

// `csvwrite` items: one line of strings, numbers and aliases separated by commas.
void CmdCsvwrite(Engine& engine) {
  RequireOpen(engine);
  TableFile& t = engine.dataFiles.table;
  if (!t.firstWrite) Put(t, kLineBreak);
  for (;;) {
    const unsigned char c = PeekByte(engine);
    if (c == '"' || c == '$') {
      Put(t, ReadStringExpression(engine));
    } else if (c == '%' || c == '+' || c == '-' || IsDigit(c)) {
      Put(t, std::to_string(ReadNumber(engine)));
    } else {
      const std::string_view word = ReadWord(engine);
      if (const std::string* text = engine.vars.strAliases.Find(word)) {
        Put(t, *text);
      } else if (const int32_t* number = engine.vars.numAliases.Find(word)) {
        Put(t, std::to_string(*number));
      } else {
        Fail(engine, text_sjis::kMsgCsvwriteBadItem);
      }
    }
    if (!ReadOptionalComma(engine)) break;
    Put(t, ",");
  }
  t.firstWrite = 0;
}

// `csveof` %v: 1 once a read has run into the end of the file (0 with no file open).
void CmdCsveof(Engine& engine) {
  const int32_t v =
      ReadNumericVariable(engine, text_sjis::kTitleSyntax, text_sjis::kMsgCsveofNeedsNumVar);
  const TableFile& t = engine.dataFiles.table;
  StoreLimited(engine, v, !t.name.empty() && t.atEnd ? 1 : 0);
}

constexpr CommandEntry kTableFileCommands[] = {
    {"csvopen", CmdCsvopen},   {"csvclose", CmdCsvclose}, {"csvread", CmdCsvread},
    {"csvwrite", CmdCsvwrite}, {"csveof", CmdCsveof},
};

}  // namespace

void FlushTableFile(Engine& engine) {
  TableFile& t = engine.dataFiles.table;
  if (t.name.empty() || t.reading) return;
  std::string error;
  if (!engine.platform.files->WriteGameFile(t.name, t.written.data(), t.written.size(), &error)) {
    ReportWarning(engine, error);
  }
}

void CloseTableFile(Engine& engine) {
  FlushTableFile(engine);
  TableFile& t = engine.dataFiles.table;
  t.name.clear();
  t.data.clear();
  t.data.shrink_to_fit();
  t.position = 0;
  t.atEnd = false;
  t.written.clear();
  t.written.shrink_to_fit();
}

std::span<const CommandEntry> TableFileCommands() {
  return kTableFileCommands;
}

}  // namespace mavelt
