#pragma once

// Ogg Vorbis sounds decoded whole through libvorbisfile.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/audio_out.h"

namespace mavelt {

// nullopt when the data is no readable Ogg Vorbis stream; a damaged stream ends where the
// damage begins.
std::optional<PcmSound> DecodeVorbis(const uint8_t* data, size_t size);

}  // namespace mavelt
