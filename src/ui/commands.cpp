// The command table of this folder: the words whose handlers live here.

#include <vector>

#include "core/dispatcher.h"
#include "ui/menu_customise.h"

namespace mavelt {

namespace {

std::vector<CommandEntry> JoinTables() {
  std::vector<CommandEntry> all;
  for (auto table : {MenuCustomiseCommands(), PointerCommands()}) {
    all.insert(all.end(), table.begin(), table.end());
  }
  return all;
}

}  // namespace

std::span<const CommandEntry> UiCommands() {
  static const std::vector<CommandEntry> kAll = JoinTables();
  return kAll;
}

}  // namespace mavelt
