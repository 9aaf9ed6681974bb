#pragma once

// The movie commands' handlers, registered in this folder's command table.

namespace mavelt {

struct Engine;

void CmdAvi(Engine& engine);
void CmdMpegplay(Engine& engine);
void CmdMpegplay2(Engine& engine);
void CmdMovie(Engine& engine);
void CmdSwf(Engine& engine);

}  // namespace mavelt
