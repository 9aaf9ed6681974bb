// The command table of the effect settings: the effect table, the blank after an effect, the
// cut while skipping and the player's effect speed.

#include "core/command_args.h"
#include "core/dispatcher.h"
#include "core/engine.h"
#include "core/error_box.h"
#include "core/messages.h"
#include "core/reader.h"
#include "graphics/effect_messages.h"
#include "graphics/effects.h"

namespace mavelt {

namespace {

constexpr int32_t kFirstDefinable = 2;
constexpr int32_t kMaskWipeType = 15;
constexpr int32_t kSoftMaskFadeType = 18;
constexpr int32_t kPluginType = 99;

// `effect` number, type[, duration[, mask]]: a mask for the mask types (and, optionally, the
// plug-in and its parameters for type 99).
void CmdEffect(Engine& engine) {
  const int32_t n = ReadNumber(engine);
  if (n < kFirstDefinable || n >= kEffectCount) {
    ReportFatalError(engine, text_sjis::kTitleParameter, text_sjis::kMsgEffectNumberRange);
  }
  ReadComma(engine);
  EffectDefinition e;
  e.type = ReadNumber(engine);
  if (e.type != kEffectInstant) {
    ReadComma(engine);
    e.duration = ReadNumber(engine);
    const bool maskType = e.type == kMaskWipeType || e.type == kSoftMaskFadeType;
    if (maskType || (e.type == kPluginType && ReadOptionalComma(engine))) {
      if (maskType) ReadComma(engine);
      e.mask = ReadStringExpression(engine);
      if (e.mask.size() > kMaxEffectMask) e.mask.resize(kMaxEffectMask);
    }
  }
  engine.graphics.effects[static_cast<size_t>(n)] = std::move(e);
}

// `effectblank` ms
void CmdEffectBlank(Engine& engine) {
  engine.graphics.effectSettings.effectBlank = ReadNumber(engine);
}

// `effectcut`
void CmdEffectCut(Engine& engine) {
  engine.graphics.effectSettings.effectCut = 1;
}

// `seteffectspeed` speed
void CmdSetEffectSpeed(Engine& engine) {
  engine.graphics.effectSettings.effectSpeed = ReadNumber(engine);
}

// `geteffectspeed` %variable
void CmdGetEffectSpeed(Engine& engine) {
  const int32_t v =
      ReadNumericVariable(engine, text_sjis::kTitleSyntax, text_sjis::kMsgGetEffectSpeedArgument);
  StoreLimited(engine, v, engine.graphics.effectSettings.effectSpeed);
}

constexpr CommandEntry kCommands[] = {
    {"effect", CmdEffect},
    {"effectblank", CmdEffectBlank},
    {"effectcut", CmdEffectCut},
    {"geteffectspeed", CmdGetEffectSpeed},
    {"seteffectspeed", CmdSetEffectSpeed},
};

}  // namespace

std::span<const CommandEntry> EffectCommands() {
  return kCommands;
}

}  // namespace mavelt
