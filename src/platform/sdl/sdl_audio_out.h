#pragma once

// Sound through an SDL audio device (44,100 Hz, 16-bit stereo) fed by the software mixer in
// SDL's callback, and the sound step on a thread of its own.

#include <memory>

#include "platform/audio_out.h"

namespace mavelt {

// Always an object: without a usable device it reports DevicePresent() false and stays silent.
std::unique_ptr<AudioOut> CreateSdlAudioOut();

}  // namespace mavelt
