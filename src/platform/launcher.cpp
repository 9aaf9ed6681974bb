/*
 * Fetches the launcher's entry point from the window module and passes the request on. A module
 * that does not load or lacks the symbol gives Failed, with the reason in error.
 */
#include "platform/launcher.h"

#include "platform/posix/library.h"
#include "platform/sdl/sdl_platform.h"

namespace mavelt {

LauncherResult RunLauncher(const LauncherRequest& request, std::string& chosen,
                           std::string& error) {
  std::string reason;
  std::unique_ptr<Library> module = OpenProgramModule(kSdlModuleName, &reason);
  if (!module) {
    error = "cannot load the window back end " + std::string(kSdlModuleName) + ": " + reason;
    return LauncherResult::Failed;
  }
  auto run = reinterpret_cast<RunLauncherFunction>(module->Symbol(kRunLauncherSymbol));
  if (!run) {
    error = std::string(kSdlModuleName) + " has no " + kRunLauncherSymbol;
    return LauncherResult::Failed;
  }
  // module must outlive this call, since run points into it.
  return run(request, &chosen, &error);
}

}  // namespace mavelt
