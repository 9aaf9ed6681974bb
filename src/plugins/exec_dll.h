#pragma once

// `exec_dll` "tool.dll/parameters": calls the plug-in's MvltPlugInMain with the parameters; its
// result number and text are what getret reads next.

namespace mavelt {

struct Engine;

void CmdExecDll(Engine& engine);

}  // namespace mavelt
