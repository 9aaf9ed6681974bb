// The command table of this folder: the words whose handlers live here.

#include "core/dispatcher.h"

namespace mavelt {

std::span<const CommandEntry> PluginCommands() {
  return {};
}

}  // namespace mavelt
