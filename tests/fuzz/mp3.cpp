// MP3 decoder: any bytes decode or fail cleanly.

#include <cstddef>
#include <cstdint>

#include "audio/decoders/mp3.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto pcm = mavelt::DecodeMp3(data, size);
  if (pcm && (pcm->channels <= 0 || pcm->samples.size() % pcm->channels != 0)) __builtin_trap();
  return 0;
}
