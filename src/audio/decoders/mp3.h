#pragma once

// MP3 sounds decoded whole through libmpg123.

#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/audio_out.h"

namespace mavelt {

// nullopt when no MPEG audio frame could be decoded.
std::optional<PcmSound> DecodeMp3(const uint8_t* data, size_t size);

}  // namespace mavelt
