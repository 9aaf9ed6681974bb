// Command handlers of the interpreter core and its command table.

#include "audio/audio.h"
#include "core/dispatcher.h"
#include "core/engine.h"
#include "core/error_box.h"
#include "core/reader.h"

namespace mavelt {

namespace {

// `game`: ends the definition phase; the current face becomes the default face.
void CmdGame(Engine& engine) {
  engine.interp.defineFinished = 1;
}

// `end`: layer plug-ins are finalised and the window destroyed, which ends the program.
void CmdEnd(Engine& engine) {
  DestroySequence(engine);
  throw ProgramEnd{};
}

// `definereset`: stop all sound and start the engine over with the script read again.
void CmdDefinereset(Engine& engine) {
  StopAllSound(engine);
  engine.interp.restartRequest = 1;
}

constexpr CommandEntry kCoreCommands[] = {
    {"game", CmdGame},
    {"end", CmdEnd},
    {"definereset", CmdDefinereset},
};

}  // namespace

std::span<const CommandEntry> CoreCommands() {
  return kCoreCommands;
}

}  // namespace mavelt
