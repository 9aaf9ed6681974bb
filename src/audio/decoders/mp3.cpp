#include "audio/decoders/mp3.h"

#include <mpg123.h>

#include <cstring>

namespace mavelt {

std::optional<PcmSound> DecodeMp3(const uint8_t* data, size_t size) {
  // Safe to call more than once; needed by mpg123 before 1.27.
  mpg123_init();
  int error = 0;
  mpg123_handle* mh = mpg123_new(nullptr, &error);
  if (!mh) return std::nullopt;
  mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  // Every rate the decoder knows, always 16-bit signed, mono or stereo as stored.
  mpg123_format_none(mh);
  const long* rates = nullptr;
  size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (size_t i = 0; i < rateCount; ++i) {
    mpg123_format(mh, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  }
  std::optional<PcmSound> result;
  if (mpg123_open_feed(mh) == MPG123_OK && mpg123_feed(mh, data, size) == MPG123_OK) {
    PcmSound pcm;
    pcm.channels = 0;
    unsigned char block[16384];
    for (;;) {
      size_t got = 0;
      int rc = mpg123_read(mh, block, sizeof block, &got);
      if (rc == MPG123_NEW_FORMAT) {
        long rate = 0;
        int channels = 0, encoding = 0;
        mpg123_getformat(mh, &rate, &channels, &encoding);
        // One layout per sound: a stream that changes it midway ends there.
        if (pcm.channels != 0 && (rate != pcm.rate || channels != pcm.channels)) break;
        pcm.rate = static_cast<int>(rate);
        pcm.channels = channels;
      }
      if (got > 0 && pcm.channels > 0) {
        size_t at = pcm.samples.size();
        pcm.samples.resize(at + got / 2);
        std::memcpy(pcm.samples.data() + at, block, got / 2 * 2);
      }
      if (rc == MPG123_OK || rc == MPG123_NEW_FORMAT) continue;
      break;  // MPG123_NEED_MORE (all fed data used), MPG123_DONE or an error
    }
    if (pcm.channels > 0 && pcm.rate > 0) {
      pcm.samples.resize(pcm.samples.size() / pcm.channels * pcm.channels);
      if (!pcm.samples.empty()) result = std::move(pcm);
    }
  }
  mpg123_delete(mh);
  return result;
}

}  // namespace mavelt
