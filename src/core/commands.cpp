// Command handlers of the interpreter core and its command table.

#include <vector>

#include "audio/audio.h"
#include "core/command_tables.h"
#include "core/dispatcher.h"
#include "core/engine.h"
#include "core/error_box.h"
#include "core/executor.h"
#include "core/reader.h"
#include "plugins/layers.h"
#include "ui/menu_customise.h"

namespace mavelt {

namespace {

// `game`: ends the definition phase; the current face becomes the default face; a rebuilt
// menu bar gets its check marks from the settings; the layer plug-ins start.
void CmdGame(Engine& engine) {
  engine.interp.defineFinished = 1;
  TickRebuiltMenu(engine);
  InitializeLayers(engine);
}

// `end`: ends the program; the top of the run finalises the layer plug-ins and destroys the
// window.
void CmdEnd(Engine& engine) {
  throw ProgramEnd{};
}

// `definereset`: stop all sound and start the engine over with the script read again.
void CmdDefinereset(Engine& engine) {
  StopAllSound(engine);
  ChargeStatements(engine, kRestartWork);
  engine.interp.restartRequest = 1;
}

constexpr CommandEntry kEngineCommands[] = {
    {"game", CmdGame},
    {"end", CmdEnd},
    {"definereset", CmdDefinereset},
};

std::vector<CommandEntry> JoinTables() {
  std::vector<CommandEntry> all(std::begin(kEngineCommands), std::end(kEngineCommands));
  for (auto table :
       {VariableCommands(), ControlFlowCommands(), ValueCommands(), StringCommands()}) {
    all.insert(all.end(), table.begin(), table.end());
  }
  return all;
}

}  // namespace

std::span<const CommandEntry> CoreCommands() {
  static const std::vector<CommandEntry> kAll = JoinTables();
  return kAll;
}

}  // namespace mavelt
