/*
 * Decodes an Ogg Vorbis image held in memory into 16-bit PCM. DecodeVorbis gives libvorbisfile a
 * MemoryStream and the Read, Seek and Tell callbacks, then gathers blocks until the stream ends or
 * errors pile up.
 */
#include "audio/decoders/vorbis.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

namespace mavelt {

namespace {

constexpr int kMaxChannels = 8;
// Consecutive decoding errors after which a damaged stream is given up.
constexpr int kMaxHoles = 16;

// Borrows the caller's bytes; pos stays between 0 and size, which the subtraction in Read relies
// on.
struct MemoryStream {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
};

size_t Read(void* out, size_t each, size_t count, void* user) {
  auto* s = static_cast<MemoryStream*>(user);
  if (each == 0) return 0;
  // Only whole items are copied: with 10 bytes left and items of 4, two are read and pos moves by
  // 8.
  size_t n = std::min(count, (s->size - s->pos) / each);
  std::memcpy(out, s->data + s->pos, n * each);
  s->pos += n * each;
  return n;
}
int Seek(void* user, ogg_int64_t offset, int whence) {
  auto* s = static_cast<MemoryStream*>(user);
  ogg_int64_t base = whence == SEEK_CUR   ? static_cast<ogg_int64_t>(s->pos)
                     : whence == SEEK_END ? static_cast<ogg_int64_t>(s->size)
                                          : 0;
  ogg_int64_t to = base + offset;
  // Seeking exactly to the end is allowed; a refused seek leaves pos unchanged.
  if (to < 0 || to > static_cast<ogg_int64_t>(s->size)) return -1;
  s->pos = static_cast<size_t>(to);
  return 0;
}
long Tell(void* user) {
  return static_cast<long>(static_cast<MemoryStream*>(user)->pos);
}

}  // namespace

std::optional<PcmSound> DecodeVorbis(const uint8_t* data, size_t size) {
  MemoryStream stream{data, size};
  // No close callback, because the caller owns the data.
  ov_callbacks callbacks{Read, Seek, nullptr, Tell};
  OggVorbis_File file;
  if (ov_open_callbacks(&stream, &file, nullptr, 0, callbacks) != 0) return std::nullopt;
  std::optional<PcmSound> result;
  vorbis_info* info = ov_info(&file, -1);
  if (info && info->channels > 0 && info->channels <= kMaxChannels && info->rate > 0) {
    PcmSound pcm;
    pcm.rate = static_cast<int>(info->rate);
    pcm.channels = info->channels;
    char block[16384];
    int section = 0;
    int holes = 0;
    for (;;) {
      // Asks for little-endian, 2-byte, signed samples; got counts bytes.
      long got = ov_read(&file, block, sizeof block, 0, 2, 1, &section);
      if (got == 0) break;
      if (got < 0) {
        if (++holes > kMaxHoles) break;
        continue;
      }
      // Good data resets the count, so scattered errors never add up to the limit.
      holes = 0;
      // A chained stream may change its layout; only sections like the first are kept.
      vorbis_info* now = ov_info(&file, section);
      if (!now || now->channels != pcm.channels) continue;
      size_t at = pcm.samples.size();
      pcm.samples.resize(at + static_cast<size_t>(got) / 2);
      std::memcpy(pcm.samples.data() + at, block, static_cast<size_t>(got) / 2 * 2);
    }
    // Drops an incomplete last frame: 7 stereo values become 6.
    pcm.samples.resize(pcm.samples.size() / pcm.channels * pcm.channels);
    result = std::move(pcm);
  }
  // Needed on each path after a successful open, even when the layout was refused.
  ov_clear(&file);
  return result;
}

}  // namespace mavelt
