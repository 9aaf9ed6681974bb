#pragma once

// WAV sounds as the engine reads them: the format and data chunks are found by a byte scan, not
// by walking chunks, so a format chunk after unknown chunks (or inside one) is still found. PCM
// is read directly; other codecs (ADPCM, µ-law, A-law, GSM, float) go through libsndfile.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/audio_out.h"

namespace mavelt {

// A format chunk longer than this is not supported: the load fails.
constexpr uint32_t kMaxWavFormatBytes = 146;
constexpr uint16_t kWavFormatPcm = 1;

struct WavScan {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint16_t blockAlign = 0;
  uint16_t bits = 0;
  std::vector<uint8_t> format;  // the format chunk's bytes as stored
  size_t dataOffset = 0;        // first sample byte
  size_t dataLength = 0;        // the stored length, cut to the bytes present
};

// The format and data chunks, or nullopt (an identifier missing before the end, a format chunk
// that is too long or cut short).
std::optional<WavScan> ScanWav(const uint8_t* data, size_t size);

// The whole sound, or nullopt when it is no readable WAV.
std::optional<PcmSound> DecodeWav(const uint8_t* data, size_t size);

}  // namespace mavelt
