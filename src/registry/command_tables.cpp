/*
 * Gathers the folders' command tables into one array, which the one-argument Engine constructor
 * passes on to the constructor that takes the tables.
 */
#include "registry/command_tables.h"

#include "core/engine.h"

namespace mavelt {

// Each defined in its folder's commands.cpp (the core's two in core/).
CommandTable CoreCommands();
CommandTable DefineSettingCommands();
CommandTable UiCommands();
CommandTable TextCommands();
CommandTable TextWindowCommands();
CommandTable SelectionCommands();
CommandTable TextSpriteCommands();
CommandTable GraphicsCommands();
CommandTable ImageCommands();
CommandTable SpriteCommands();
CommandTable AudioCommands();
CommandTable StorageCommands();
CommandTable PluginCommands();
CommandTable DebugCommands();
CommandTable SaveCommands();
CommandTable SystemMenuCommands();
CommandTable DataFileCommands();

std::span<const CommandTable> AllCommandTables() {
  // Static because the returned span only points into this array; it is built at the first call. A
  // table declared above but left out here never reaches the engine.
  static const CommandTable kTables[] = {
      CoreCommands(),       DefineSettingCommands(), UiCommands(),     TextCommands(),
      TextWindowCommands(), GraphicsCommands(),      ImageCommands(),  SpriteCommands(),
      AudioCommands(),      StorageCommands(),       PluginCommands(), DebugCommands(),
      SelectionCommands(),  TextSpriteCommands(),    SaveCommands(),   SystemMenuCommands(),
      DataFileCommands(),
  };
  return kTables;
}

// Loading a save uses the other constructor with an empty span, since its staging engine only
// holds fields.
Engine::Engine(Platform& platform) : Engine(platform, AllCommandTables()) {}

}  // namespace mavelt
