// This folder's command table and its reset steps.

#include "core/dispatcher.h"
#include "core/engine.h"
#include "datafiles/datafile_tables.h"
#include "datafiles/datafiles.h"

namespace mavelt {

namespace {

// Gathers the folder's separate command tables into one list, in the order named here, and passes
// the engine's game reset and program end on to the table file.
std::vector<CommandEntry> JoinTables() {
  std::vector<CommandEntry> all;
  for (std::span<const CommandEntry> table :
       {TableFileCommands(), GameFileCommands(), SlotQuestionCommands(), ProfileCommands(),
        ProgramCommands(), SystemCallCommands(), DialogCommands(), TextFieldCommands()}) {
    all.insert(all.end(), table.begin(), table.end());
  }
  return all;
}

}  // namespace

CommandTable DataFileCommands() {
  // Function-local static: the first call joins the tables, and later calls reuse the same vector.
  static const std::vector<CommandEntry> kAll = JoinTables();
  return kAll;
}

void DataFilesGameReset(Engine& engine) {
  CloseTableFile(engine);
}

// Requests only a flush; the close belongs to the game reset.
void DataFilesProgramEnd(Engine& engine) {
  FlushTableFile(engine);
}

}  // namespace mavelt
