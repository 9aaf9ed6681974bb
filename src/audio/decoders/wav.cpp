#include "audio/decoders/wav.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace mavelt {

namespace {

constexpr uint16_t kMaxChannels = 8;
constexpr uint32_t kMinRate = 1000;
constexpr uint32_t kMaxRate = 384000;

// The compressed codecs handed to libsndfile; anything else is no readable WAV.
constexpr uint16_t kCodecs[] = {
    0x0002,  // MS ADPCM
    0x0003,  // IEEE float
    0x0006,  // A-law
    0x0007,  // µ-law
    0x0011,  // IMA ADPCM
    0x0031,  // GSM 6.10
    0xFFFE,  // extensible (PCM or float inside)
};

bool Plausible(const WavScan& scan) {
  return scan.channels >= 1 && scan.channels <= kMaxChannels && scan.rate >= kMinRate &&
         scan.rate <= kMaxRate;
}

uint32_t Le32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
uint16_t Le16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// Reads bytes from pos until the four bytes of id appeared in a row. A mismatching byte starts
// the match over after it (it is not looked at again as a first byte). pos ends after the id.
bool ScanFor(const uint8_t* data, size_t size, size_t& pos, const char* id) {
  int matched = 0;
  while (pos < size) {
    uint8_t b = data[pos++];
    if (b == static_cast<uint8_t>(id[matched])) {
      if (++matched == 4) return true;
    } else {
      matched = 0;
    }
  }
  return false;
}

// libsndfile reading a WAV image in memory.
struct MemoryFile {
  const uint8_t* data;
  sf_count_t size;
  sf_count_t pos = 0;
};

sf_count_t MemLength(void* user) {
  return static_cast<MemoryFile*>(user)->size;
}
sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  sf_count_t base = whence == SEEK_CUR ? f->pos : whence == SEEK_END ? f->size : 0;
  sf_count_t to = base + offset;
  if (to < 0 || to > f->size) return -1;
  f->pos = to;
  return f->pos;
}
sf_count_t MemRead(void* out, sf_count_t count, void* user) {
  auto* f = static_cast<MemoryFile*>(user);
  sf_count_t n = std::clamp<sf_count_t>(f->size - f->pos, 0, count);
  std::memcpy(out, f->data + f->pos, static_cast<size_t>(n));
  f->pos += n;
  return n;
}
sf_count_t MemWrite(const void*, sf_count_t, void*) {
  return 0;
}
sf_count_t MemTell(void* user) {
  return static_cast<MemoryFile*>(user)->pos;
}

void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (; *tag; ++tag) out.push_back(static_cast<uint8_t>(*tag));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A compressed sound: a clean WAV image of the scanned chunks, decoded by libsndfile.
std::optional<PcmSound> DecodeCompressed(const WavScan& scan, const uint8_t* data) {
  std::vector<uint8_t> image;
  image.reserve(28 + scan.format.size() + scan.dataLength);
  PutTag(image, "RIFF");
  Put32(image, static_cast<uint32_t>(20 + scan.format.size() + scan.dataLength));
  PutTag(image, "WAVEfmt ");
  Put32(image, static_cast<uint32_t>(scan.format.size()));
  image.insert(image.end(), scan.format.begin(), scan.format.end());
  PutTag(image, "data");
  Put32(image, static_cast<uint32_t>(scan.dataLength));
  image.insert(image.end(), data + scan.dataOffset, data + scan.dataOffset + scan.dataLength);

  MemoryFile file{image.data(), static_cast<sf_count_t>(image.size())};
  SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
  SF_INFO info{};
  SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
  if (!sf) return std::nullopt;
  std::optional<PcmSound> result;
  if (info.channels > 0 && info.channels <= kMaxChannels && info.samplerate > 0 &&
      static_cast<uint32_t>(info.samplerate) <= kMaxRate) {
    PcmSound pcm;
    pcm.rate = info.samplerate;
    pcm.channels = info.channels;
    std::vector<int16_t> block(4096 * static_cast<size_t>(info.channels));
    // Read until the decoder stops; the frame count in the header is not trusted for the size.
    for (;;) {
      sf_count_t got = sf_readf_short(sf, block.data(), 4096);
      if (got <= 0) break;
      pcm.samples.insert(pcm.samples.end(), block.begin(),
                         block.begin() + static_cast<ptrdiff_t>(got * info.channels));
    }
    result = std::move(pcm);
  }
  sf_close(sf);
  return result;
}

}  // namespace

std::optional<WavScan> ScanWav(const uint8_t* data, size_t size) {
  size_t pos = 0;
  if (!ScanFor(data, size, pos, "fmt ")) return std::nullopt;
  if (size - pos < 4) return std::nullopt;
  uint32_t formatBytes = Le32(data + pos);
  pos += 4;
  if (formatBytes > kMaxWavFormatBytes || size - pos < formatBytes) return std::nullopt;
  WavScan scan;
  scan.format.assign(data + pos, data + pos + formatBytes);
  pos += formatBytes;
  // Fields a short chunk does not reach stay 0, as in a zeroed format structure.
  uint8_t fields[16] = {};
  if (formatBytes > 0) {
    std::memcpy(fields, scan.format.data(), std::min<size_t>(formatBytes, sizeof fields));
  }
  scan.formatTag = Le16(fields);
  scan.channels = Le16(fields + 2);
  scan.rate = Le32(fields + 4);
  scan.blockAlign = Le16(fields + 12);
  scan.bits = Le16(fields + 14);
  if (!ScanFor(data, size, pos, "data")) return std::nullopt;
  if (size - pos < 4) return std::nullopt;
  uint32_t declared = Le32(data + pos);
  pos += 4;
  scan.dataOffset = pos;
  scan.dataLength = std::min<size_t>(declared, size - pos);
  return scan;
}

std::optional<PcmSound> DecodeWav(const uint8_t* data, size_t size) {
  auto scan = ScanWav(data, size);
  if (!scan) return std::nullopt;
  if (!Plausible(*scan)) return std::nullopt;
  if (scan->formatTag != kWavFormatPcm) {
    for (uint16_t codec : kCodecs) {
      if (scan->formatTag == codec) return DecodeCompressed(*scan, data);
    }
    return std::nullopt;
  }
  const int bytesPerSample = (scan->bits + 7) / 8;
  if (bytesPerSample < 1 || bytesPerSample > 4) return std::nullopt;
  const size_t frameBytes = static_cast<size_t>(bytesPerSample) * scan->channels;
  const size_t frames = scan->dataLength / frameBytes;
  PcmSound pcm;
  pcm.rate = static_cast<int>(scan->rate);
  pcm.channels = scan->channels;
  pcm.samples.resize(frames * scan->channels);
  const uint8_t* p = data + scan->dataOffset;
  for (size_t i = 0; i < pcm.samples.size(); ++i, p += bytesPerSample) {
    int16_t v;
    switch (bytesPerSample) {
      case 1:
        v = static_cast<int16_t>((p[0] - 128) << 8);  // 8-bit samples are unsigned
        break;
      case 2:
        v = static_cast<int16_t>(Le16(p));
        break;
      default:  // 24 and 32 bits: the top 16 bits
        v = static_cast<int16_t>(p[bytesPerSample - 2] | p[bytesPerSample - 1] << 8);
        break;
    }
    pcm.samples[i] = v;
  }
  return pcm;
}

}  // namespace mavelt
