// The command table of this folder: the words whose handlers live here.

#include "core/dispatcher.h"
#include "debug/debug_commands.h"

namespace mavelt {

namespace {

constexpr CommandEntry kDebugCommands[] = {
    {"createdebugwindow", CmdCreatedebugwindow},
    {"debuglog", CmdDebuglog},
    {"chkdbg", CmdChkdbg},
    {"grptest", CmdGrptest},
};

}  // namespace

std::span<const CommandEntry> DebugCommands() {
  return kDebugCommands;
}

}  // namespace mavelt
