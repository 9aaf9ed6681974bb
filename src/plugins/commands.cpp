// The command table of this folder: the words whose handlers live here.

#include "core/dispatcher.h"
#include "plugins/exec_dll.h"
#include "plugins/layers.h"

namespace mavelt {

namespace {

constexpr CommandEntry kPluginCommands[] = {
    {"exec_dll", CmdExecDll},
    {"setlayer", CmdSetlayer},
    {"layermessage", CmdLayermessage},
};

}  // namespace

std::span<const CommandEntry> PluginCommands() {
  return kPluginCommands;
}

}  // namespace mavelt
