/*
 * Appends the given bytes unchanged to one fixed file in the save folder; line ends must come from
 * the caller.
 */
#include "debug/debug_log.h"

#include <string>

#include "core/engine.h"
#include "platform/files.h"

namespace mavelt {

namespace {

constexpr std::string_view kDebugLogName = "debuglog.txt";

}  // namespace

void AppendDebugLog(Engine& engine, std::string_view bytes) {
  Files& files = *engine.platform.files;
  files.AppendOwnFile(files.SaveDir() + "/" + std::string(kDebugLogName), bytes.data(),
                      bytes.size());
}

}  // namespace mavelt
