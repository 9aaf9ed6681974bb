#include "audio/audio.h"

#include "core/engine.h"
#include "core/error_box.h"
#include "core/executor.h"
#include "core/messages.h"

namespace mavelt {

void StopAllSound(Engine& engine) {}
void AudioHousekeeping(Engine& engine) {}
// Voice shortcuts need the sound players; until they exist the word is reported, not dropped.
void PlayVoiceShortcut(Engine& engine, const std::string& file, VoiceShortcut kind) {
  ReportFatalError(engine, text_sjis::kTitleCommand,
                   FormatText(text_sjis::kFmtNotAvailableYet,
                              {std::string_view(engine.word, engine.wordLength)}));
}

void AudioGameReset(Engine& engine) {
  StopAllSound(engine);
}

}  // namespace mavelt
