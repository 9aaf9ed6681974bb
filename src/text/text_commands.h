/*
 * Declares the text engine's command handlers, so that one command table can name functions
 * defined in several source files. All share one signature: they take the engine by reference and
 * return nothing, so a command's arguments and results have to travel through the engine's state.
 */
#pragma once

// Handlers of the text engine's command words, shared with its command table.

namespace mavelt {

// A forward declaration is enough, as the handlers take the engine by reference.
struct Engine;

void CmdLinepage(Engine& engine);
// Unlike its neighbour above, this one takes an argument, a number of lines.
void CmdLinepage2(Engine& engine);
void CmdPagetag(Engine& engine);
void CmdPretextgosub(Engine& engine);
// Relies on the newest call stack entry pointing at the opening bracket of a tag, and moves that
// entry past the tag. Without such an entry the variables are still set, to empty strings and
// zeros.
void CmdGettag(Engine& engine);

// The display-text writer (writer_commands.cpp).
void CmdPuttext(Engine& engine);
void CmdBr(Engine& engine);
void CmdTextmode(Engine& engine);
void CmdClickstr(Engine& engine);
void CmdTextgosub(Engine& engine);
void CmdTexec(Engine& engine);
void CmdTexec2(Engine& engine);
void CmdTextspeed(Engine& engine);
void CmdDefaultspeed(Engine& engine);
void CmdTextspeeddefault(Engine& engine);
void CmdSettextspeed(Engine& engine);
void CmdIndent(Engine& engine);
void CmdKinsoku(Engine& engine);
void CmdSetkinsoku(Engine& engine);
void CmdAddkinsoku(Engine& engine);
void CmdTextbtnstart(Engine& engine);

// Click waits, modes and traps (click_wait_commands.cpp).
void CmdClick(Engine& engine);
void CmdClickpos(Engine& engine);
void CmdClickclear(Engine& engine);
void CmdLrclick(Engine& engine);
void CmdAutoclick(Engine& engine);
void CmdAutomode(Engine& engine);
void CmdAutomodeTime(Engine& engine);
void CmdAutomodeTime2(Engine& engine);
void CmdSkipoff(Engine& engine);
void CmdIsskip(Engine& engine);
void CmdKidokuskip(Engine& engine);
void CmdKidokumode(Engine& engine);
void CmdClickvoice(Engine& engine);
void CmdIspage(Engine& engine);
void CmdBtnnowindowerase(Engine& engine);
void CmdTrap(Engine& engine);
void CmdLrTrap(Engine& engine);
void CmdRTrap(Engine& engine);
void CmdLrTrap2(Engine& engine);
void CmdTrap2(Engine& engine);
void CmdTimertrap(Engine& engine);
void CmdLrTrapValue(Engine& engine);

// The backlog (backlog_commands.cpp).
void CmdLookbackon(Engine& engine);
void CmdLookbackoff(Engine& engine);
void CmdLookbackflush(Engine& engine);
void CmdTextcommit(Engine& engine);
void CmdLookbackcolor(Engine& engine);
void CmdLookbackvoice(Engine& engine);
void CmdLookbackbutton(Engine& engine);
void CmdLookbacksp(Engine& engine);
void CmdGetlog(Engine& engine);
void CmdGetlogtext(Engine& engine);
void CmdGettaglog(Engine& engine);
void CmdGettext(Engine& engine);
void CmdCheckpage(Engine& engine);
void CmdGetnextline(Engine& engine);

}  // namespace mavelt
