// Values of INI files and of the per-user store: `getini` and `getreg`.
//
// `getini` reads an INI file of the game folder by its game-relative name. `getreg` asks the
// platform's per-user store, which stands in for the current user's registry hive: a key path
// is a section of its file, a value name a key in it (see platform/programs.h).

#include "core/command_args.h"
#include "core/engine.h"
#include "core/messages.h"
#include "core/reader.h"
#include "datafiles/datafile_messages.h"
#include "datafiles/datafile_tables.h"
#include "platform/ini_reader.h"

namespace mavelt {

namespace {

// The classic readers' 256-byte buffer: 255 bytes and the NUL.
constexpr size_t kMaxProfileValueBytes = 255;

// `getini` $v, file, section, key: empty when the file, the section or the key is missing.
void CmdGetini(Engine& engine) {
  const int32_t v = ReadStringVariableExpression(engine, text_sjis::kTitleSyntax,
                                                 text_sjis::kMsgGetiniNeedsStrVar, {});
  ReadComma(engine);
  const std::string file = ReadStringExpression(engine);
  ReadComma(engine);
  const std::string section = ReadStringExpression(engine);
  ReadComma(engine);
  const std::string key = ReadStringExpression(engine);
  std::string& out = engine.vars.strings[v];
  out.clear();
  if (file.empty()) return;
  auto data = engine.platform.files->ReadAll(file);
  if (!data) return;
  out = ReadProfileString({reinterpret_cast<const char*>(data->data()), data->size()}, section, key,
                          kMaxProfileValueBytes);
}

// `getreg` $v, key path, value name: empty when the key or the value is missing.
void CmdGetreg(Engine& engine) {
  const int32_t v = ReadStringVariableExpression(engine, text_sjis::kTitleSyntax,
                                                 text_sjis::kMsgGetregNeedsStrVar, {});
  ReadComma(engine);
  const std::string keyPath = ReadStringExpression(engine);
  ReadComma(engine);
  const std::string valueName = ReadStringExpression(engine);
  std::string& out = engine.vars.strings[v];
  out.clear();
  if (UserRegistry* registry = engine.platform.registry) {
    if (auto value = registry->Value(keyPath, valueName, kMaxProfileValueBytes)) out = *value;
  }
}

constexpr CommandEntry kProfileCommands[] = {
    {"getini", CmdGetini},
    {"getreg", CmdGetreg},
};

}  // namespace

std::span<const CommandEntry> ProfileCommands() {
  return kProfileCommands;
}

}  // namespace mavelt
