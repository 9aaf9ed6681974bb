// The command table of this folder: the words whose handlers live here.

#include <vector>

#include "core/dispatcher.h"
#include "core/engine.h"
#include "core/error_box.h"
#include "core/messages.h"
#include "core/reader.h"
#include "graphics/button_commands.h"
#include "graphics/compose.h"
#include "graphics/draw_commands.h"
#include "graphics/effects.h"
#include "graphics/graphics_messages.h"

namespace mavelt {

namespace {

constexpr int32_t kHumanzMin = 0;
constexpr int32_t kHumanzMax = 999;

// `print` effect
void CmdPrint(Engine& engine) {
  ReadEffectAndRun(engine);
}

// `repaint`: the whole scene composed and shown at once.
void CmdRepaint(Engine& engine) {
  ComposeScreen(engine, nullptr);
  RunEffect(engine, kEffectInstant, 0, {}, nullptr);
}

// `humanz` z: sprites above z are drawn under the standing pictures.
void CmdHumanz(Engine& engine) {
  int32_t z = ReadNumber(engine);
  if (z < kHumanzMin || z > kHumanzMax) {
    ReportFatalError(engine, text_sjis::kTitleError, text_sjis::kMsgHumanzOutOfRange);
  }
  engine.graphics.layers.humanz = z;
}

constexpr CommandEntry kCommands[] = {
    {"humanz", CmdHumanz},
    {"print", CmdPrint},
    {"repaint", CmdRepaint},
};

}  // namespace

std::span<const CommandEntry> GraphicsCommands() {
  // The folder's table: these words, the effect settings and the drawing commands.
  static const std::vector<CommandEntry> all = [] {
    std::vector<CommandEntry> v(std::begin(kCommands), std::end(kCommands));
    for (auto table : {EffectCommands(), DrawCommands(), ButtonCommands()})
      v.insert(v.end(), table.begin(), table.end());
    return v;
  }();
  return all;
}

}  // namespace mavelt
