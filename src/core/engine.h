#pragma once

// The engine object: all engine state, one struct per subsystem. Handlers take Engine&; there
// are no other mutable globals, so two engines can run side by side.

#include <optional>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "core/dispatcher.h"
#include "core/interpreter.h"
#include "core/save_state.h"
#include "core/settings.h"
#include "core/variables.h"
#include "datafiles/datafiles.h"
#include "debug/debug_state.h"
#include "graphics/graphics.h"
#include "platform/platform.h"
#include "platform/posix/instance_lock.h"
#include "plugins/plugin_state.h"
#include "save/save_game_state.h"
#include "storage/persistent_data.h"
#include "storage/storage.h"
#include "sysmenu/system_menu_state.h"
#include "text/text_state.h"
#include "text/text_window.h"
#include "ui/window.h"

namespace mavelt {

// How a run ended, for the exit code and the headless dump.
struct RunOutcome {
  enum class Exit { Running, End, Error, Idle, Timeout, Busy };
  Exit exit = Exit::Running;
  // The error box, when exit is Error (Shift-JIS).
  std::string errorTitle;
  std::string errorMessage;
  std::string errorText;
  // Where the script stood: "N.txt line:L" (empty when no script position applies).
  std::string errorPlace;
  // Warnings reported during the run (UTF-8), oldest first.
  std::vector<std::string> warnings;
  // What was heard when the run stopped, before the shutdown silenced it.
  HeardSound heardAtEnd;
};

struct Engine {
  // With every folder's command table (defined above the folders, in registry/).
  explicit Engine(Platform& platform);
  // With the given tables only (tests of the dispatcher).
  Engine(Platform& platform, std::span<const CommandTable> tables);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  Platform& platform;
  CommandDispatcher commands;
  Interpreter interp;
  Variables vars;
  DefineSettings settings;
  Window window;
  TextState text;
  TextWindow textWindow;
  Graphics graphics;
  Audio audio;
  Storage storage;
  DataFiles dataFiles;
  PluginState plugins;
  DebugState debug;
  SystemMenuState sysmenu;
  PersistedSettings persisted;
  SavePoint savePoint;
  SaveGameState saves;
  RunOutcome outcome;
  InstanceLock instanceLock;

  // Scratch buffer of the command-word reader (no allocation per statement).
  char word[kMaxWordLength + 2] = {};
  int wordLength = 0;
  uint32_t wordHash = 0;  // FnvHash of the word, for the dispatcher
  // The label-table index of the word when the label reader took it from its cache, else -1.
  int32_t wordLabelIndex = -1;
};

}  // namespace mavelt
