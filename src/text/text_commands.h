#pragma once

// Handlers of the text engine's command words, shared with its command table.

namespace mavelt {

struct Engine;

void CmdLinepage(Engine& engine);
void CmdLinepage2(Engine& engine);
void CmdPagetag(Engine& engine);
void CmdPretextgosub(Engine& engine);
void CmdGettag(Engine& engine);

}  // namespace mavelt
