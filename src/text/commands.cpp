// The command table of the text engine.

#include "core/dispatcher.h"
#include "core/engine.h"
#include "core/reader.h"
#include "storage/persistent_data.h"
#include "text/click_wait.h"
#include "text/text_commands.h"

namespace mavelt {

namespace {

// Not clickable: a click, the skip key or skip mode does not shorten it, though pressing and
// releasing Enter does. TimedWait treats a negative number as 0.
void CmdWait(Engine& engine) {
  TimedWait(engine, ReadNumber(engine), false);
}
// Clickable: the release of the left button, the skip key or skip mode ends it early, besides the
// Enter key as in `wait`.
void CmdDelay(Engine& engine) {
  TimedWait(engine, ReadNumber(engine), true);
}

// Pairs each script word with its handler. A handler gets nothing but the engine and reads its own
// arguments from the script, so a word's argument syntax is found in its function and not here. A
// new command needs its handler declared and one line in this table.
constexpr CommandEntry kTextCommands[] = {
    // The display-text writer.
    {"puttext", CmdPuttext},
    {"br", CmdBr},
    {"textmode", CmdTextmode},
    {"clickstr", CmdClickstr},
    {"textgosub", CmdTextgosub},
    {"texec", CmdTexec},
    {"texec2", CmdTexec2},
    {"textspeed", CmdTextspeed},
    {"defaultspeed", CmdDefaultspeed},
    {"textspeeddefault", CmdTextspeeddefault},
    {"settextspeed", CmdSettextspeed},
    {"indent", CmdIndent},
    {"kinsoku", CmdKinsoku},
    {"setkinsoku", CmdSetkinsoku},
    {"addkinsoku", CmdAddkinsoku},
    {"textbtnstart", CmdTextbtnstart},
    // Click waits, modes and traps.
    {"click", CmdClick},
    {"clickpos", CmdClickpos},
    {"clickclear", CmdClickclear},
    {"lrclick", CmdLrclick},
    {"autoclick", CmdAutoclick},
    {"automode", CmdAutomode},
    {"automode_time", CmdAutomodeTime},
    {"automode_time2", CmdAutomodeTime2},
    {"skipoff", CmdSkipoff},
    {"isskip", CmdIsskip},
    {"kidokuskip", CmdKidokuskip},
    {"kidokumode", CmdKidokumode},
    {"clickvoice", CmdClickvoice},
    {"ispage", CmdIspage},
    {"btnnowindowerase", CmdBtnnowindowerase},
    {"trap", CmdTrap},
    {"lr_trap", CmdLrTrap},
    {"r_trap", CmdRTrap},
    {"lr_trap2", CmdLrTrap2},
    {"trap2", CmdTrap2},
    {"timertrap", CmdTimertrap},
    {"lr_trap_value", CmdLrTrapValue},
    // Other text commands.
    {"wait", CmdWait},
    {"delay", CmdDelay},
    {"linepage", CmdLinepage},
    {"linepage2", CmdLinepage2},
    {"pagetag", CmdPagetag},
    {"pretextgosub", CmdPretextgosub},
    {"gettag", CmdGettag},
    // The backlog.
    {"lookbackon", CmdLookbackon},
    {"lookbackoff", CmdLookbackoff},
    {"lookbackflush", CmdLookbackflush},
    {"textcommit", CmdTextcommit},
    {"lookbackcolor", CmdLookbackcolor},
    {"lookbackvoice", CmdLookbackvoice},
    {"lookbackbutton", CmdLookbackbutton},
    {"lookbacksp", CmdLookbacksp},
    {"getlog", CmdGetlog},
    {"getlogtext", CmdGetlogtext},
    {"gettaglog", CmdGettaglog},
    {"gettext", CmdGettext},
    {"checkpage", CmdCheckpage},
    {"getnextline", CmdGetnextline},
};

}  // namespace

// The span points straight at the table, which lives as long as the program, so callers may keep
// it. Its length comes from the array, so no count has to be kept in step with the entries.
std::span<const CommandEntry> TextCommands() {
  return kTextCommands;
}

}  // namespace mavelt
