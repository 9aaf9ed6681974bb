// Whole game files: `readfile`, `fileexist`, `filecreate` and `fileremove`. Names are
// game-relative; the file lookup refuses names that climb out of the game folder.

#include <cstring>

#include "core/command_args.h"
#include "core/engine.h"
#include "core/messages.h"
#include "core/reader.h"
#include "datafiles/datafile_messages.h"
#include "datafiles/datafile_tables.h"
#include "storage/archive.h"

namespace mavelt {

namespace {

// `readfile` $v, name: the whole file (a loose file, else from the archives) as the variable's
// text, which ends at the file's first NUL byte; a missing file leaves the variable as it was.
void CmdReadfile(Engine& engine) {
  const int32_t v =
      ReadStringVariable(engine, text_sjis::kTitleSyntax, text_sjis::kMsgReadfileNeedsStrVar);
  ReadComma(engine);
  const std::string name = ReadStringExpression(engine);
  std::vector<uint8_t> data;
  if (name.empty() || !ReadResource(engine, name, data)) return;
  const char* bytes = reinterpret_cast<const char*>(data.data());
  const void* nul = data.empty() ? nullptr : std::memchr(bytes, 0, data.size());
  const size_t length =
      nul ? static_cast<size_t>(static_cast<const char*>(nul) - bytes) : data.size();
  engine.vars.strings[v].assign(bytes, length);
}

// `fileexist` %v, name: 1 for a loose file or, in archive mode, an entry of the TKA archives.
void CmdFileexist(Engine& engine) {
  const int32_t v =
      ReadNumericVariable(engine, text_sjis::kTitleError, text_sjis::kMsgFileexistNeedsNumVar);
  ReadComma(engine);
  const std::string name = ReadStringExpression(engine);
  bool found = !name.empty() && engine.platform.files->Exists(name);
  if (!found && !name.empty() && engine.storage.archiveMode) {
    found = LocateArchiveEntry(engine, name).has_value();
  }
  engine.vars.numeric[v] = found ? 1 : 0;
}

// `filecreate` name: an empty file (an existing one emptied); failures are ignored.
void CmdFilecreate(Engine& engine) {
  const std::string name = ReadStringExpression(engine);
  if (!name.empty()) engine.platform.files->WriteGameFile(name, "", 0);
}

// `fileremove` name: failures are ignored.
void CmdFileremove(Engine& engine) {
  const std::string name = ReadStringExpression(engine);
  if (!name.empty()) engine.platform.files->RemoveGameFile(name);
}

constexpr CommandEntry kGameFileCommands[] = {
    {"readfile", CmdReadfile},
    {"fileexist", CmdFileexist},
    {"filecreate", CmdFilecreate},
    {"fileremove", CmdFileremove},
};

}  // namespace

std::span<const CommandEntry> GameFileCommands() {
  return kGameFileCommands;
}

}  // namespace mavelt
