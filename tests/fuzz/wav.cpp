// WAV reader: the byte scan for the format and data chunks and the decode (PCM directly, other
// codecs through libsndfile) must succeed or fail cleanly on any bytes.

#include <cstddef>
#include <cstdint>

#include "audio/decoders/wav.h"
#include "platform/audio_out.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto scan = mavelt::ScanWav(data, size);
  if (scan && (scan->dataOffset > size || scan->dataLength > size - scan->dataOffset ||
               scan->format.size() > mavelt::kMaxWavFormatBytes)) {
    __builtin_trap();
  }
  auto pcm = mavelt::DecodeWav(data, size);
  if (pcm && pcm->rate > 0 && pcm->Frames() < 200000) {
    mavelt::PcmSound device = mavelt::ToDeviceFormat(*pcm);
    if (device.samples.size() % 2 != 0) __builtin_trap();
  }
  return 0;
}
