// Questions about save slots: `savefileexist`, `getsavestr`, `savetime` and `savetime2`.

#include <string_view>

#include "core/command_args.h"
#include "core/engine.h"
#include "core/messages.h"
#include "core/reader.h"
#include "datafiles/datafile_messages.h"
#include "datafiles/datafile_tables.h"
#include "save/save_game.h"

namespace mavelt {

namespace {

// savetime2 reports years counted from this one.
constexpr int kYearBase = 1900;
// The tail that `savegame2` appends to a save file: a double quote, the text, a double quote
// and an asterisk.
constexpr char kSaveTextQuote = '"';
constexpr char kSaveTextEnd = '*';

// `savefileexist` %v, slot: 1 when the slot's file exists.
void CmdSavefileexist(Engine& engine) {
  const int32_t v =
      ReadNumericVariable(engine, text_sjis::kTitleError, text_sjis::kMsgSavefileexistNeedsNumVar);
  ReadComma(engine);
  const int32_t slot = ReadNumber(engine);
  engine.vars.numeric[v] = SlotStatus(engine, slot).exists ? 1 : 0;
}

// The save text of a save file's `"text"*` tail, or nullopt when it has none.
std::optional<std::string_view> SaveText(std::string_view file) {
  if (file.size() < 3 || file.back() != kSaveTextEnd || file[file.size() - 2] != kSaveTextQuote) {
    return std::nullopt;
  }
  const size_t close = file.size() - 2;
  const size_t open = file.rfind(kSaveTextQuote, close - 1);
  if (open == std::string_view::npos) return std::nullopt;
  return file.substr(open + 1, close - open - 1);
}

// `getsavestr` $v, slot: the slot's save text; `lastResult` 1 when the slot has no file or no
// text.
void CmdGetsavestr(Engine& engine) {
  engine.interp.lastResult = 0;
  const int32_t v = ReadStringVariableExpression(engine, text_sjis::kTitleSyntax,
                                                 text_sjis::kMsgGetsavestrNeedsStrVar, {});
  ReadComma(engine);
  const int32_t slot = ReadNumber(engine);
  std::string& out = engine.vars.strings[v];
  auto data = engine.platform.files->ReadOwnFile(SaveSlotPath(engine, slot));
  std::optional<std::string_view> text;
  if (data) text = SaveText({reinterpret_cast<const char*>(data->data()), data->size()});
  if (!text) {
    out.clear();
    engine.interp.lastResult = 1;
    return;
  }
  out.assign(text->data(), text->size());
}

// `savetime` and `savetime2`: the slot, then the variables (each number a whole expression);
// with a year first when withYear. A slot without a file sets the month to 0 and nothing else.
void SaveTime(Engine& engine, bool withYear, std::initializer_list<std::string_view> messages) {
  const int32_t slot = ReadNumber(engine);
  // year, month, day, hour, minute; without a year the first stays unused.
  int32_t variables[5] = {};
  size_t next = withYear ? 0 : 1;
  for (std::string_view message : messages) {
    ReadComma(engine);
    variables[next++] = ReadNumericVariableExpression(engine, text_sjis::kTitleSyntax, message, {});
  }
  const SaveSlotStatus status = SlotStatus(engine, slot);
  auto& numeric = engine.vars.numeric;
  if (!status.exists) {
    numeric[variables[1]] = 0;
    return;
  }
  if (withYear) numeric[variables[0]] = status.written.year - kYearBase;
  numeric[variables[1]] = status.written.month;
  numeric[variables[2]] = status.written.day;
  numeric[variables[3]] = status.written.hour;
  numeric[variables[4]] = status.written.minute;
}

void CmdSavetime(Engine& engine) {
  SaveTime(engine, false,
           {text_sjis::kMsgSavedateArg2, text_sjis::kMsgSavedateArg3, text_sjis::kMsgSavedateArg4,
            text_sjis::kMsgSavedateArg5});
}

void CmdSavetime2(Engine& engine) {
  SaveTime(
      engine, true,
      {text_sjis::kMsgSavedate2Arg2, text_sjis::kMsgSavedate2Arg3, text_sjis::kMsgSavedate2Arg4,
       text_sjis::kMsgSavedate2Arg5, text_sjis::kMsgSavedate2Arg6});
}

constexpr CommandEntry kSlotQuestionCommands[] = {
    {"savefileexist", CmdSavefileexist},
    {"getsavestr", CmdGetsavestr},
    {"savetime", CmdSavetime},
    {"savetime2", CmdSavetime2},
};

}  // namespace

std::span<const CommandEntry> SlotQuestionCommands() {
  return kSlotQuestionCommands;
}

}  // namespace mavelt
