// The command table of the text engine.

#include "core/dispatcher.h"
#include "core/engine.h"
#include "core/reader.h"
#include "storage/persistent_data.h"
#include "text/click_wait.h"
#include "text/text_commands.h"

namespace mavelt {

namespace {

void CmdClick(Engine& engine) {
  ClickWait(engine);
}
void CmdKidokuskip(Engine& engine) {
  CreateReadFlags(engine);
}
void CmdKidokumode(Engine& engine) {
  engine.window.readSkip = ReadNumber(engine) != 0;
}
void CmdWait(Engine& engine) {
  TimedWait(engine, ReadNumber(engine), false);
}
void CmdDelay(Engine& engine) {
  TimedWait(engine, ReadNumber(engine), true);
}

constexpr CommandEntry kTextCommands[] = {
    {"click", CmdClick},         {"kidokuskip", CmdKidokuskip}, {"kidokumode", CmdKidokumode},
    {"wait", CmdWait},           {"delay", CmdDelay},           {"linepage", CmdLinepage},
    {"linepage2", CmdLinepage2}, {"pagetag", CmdPagetag},       {"pretextgosub", CmdPretextgosub},
    {"gettag", CmdGettag},
};

}  // namespace

std::span<const CommandEntry> TextCommands() {
  return kTextCommands;
}

}  // namespace mavelt
