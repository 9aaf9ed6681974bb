#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>

#include "audio/decoders/mp3.h"
#include "audio/decoders/vorbis.h"
#include "audio/decoders/wav.h"
#include "audio_test_sounds.h"
#include "platform/audio_out.h"

namespace mavelt::test {
namespace {

const uint8_t* Data(const std::string& s) {
  return reinterpret_cast<const uint8_t*>(s.data());
}

std::string ListChunk(const std::string& payload) {
  std::string c = "LIST";
  Le(c, static_cast<uint32_t>(payload.size()), 4);
  return c + payload;
}

struct ScanCase {
  const char* name;
  std::string bytes;
  bool loads;
  uint32_t rate;
};

std::vector<ScanCase> ScanCases() {
  std::vector<int16_t> tone = Sine(1000, 10, 1000);
  // A chunk whose data holds a format identifier: the scan reads that one (8 kHz mono).
  std::string fake = "fmt ";
  Le(fake, 16, 4);
  Le(fake, 1, 2);
  Le(fake, 1, 2);
  Le(fake, 8000, 4);
  Le(fake, 16000, 4);
  Le(fake, 2, 2);
  Le(fake, 16, 2);
  std::string cut = WavBytes(tone);
  return {
      {"plain", WavBytes(tone), true, kRate},
      {"format after other chunks", WavBytes(tone, 1, kRate, ListChunk("INFOabcd")), true, kRate},
      {"identifier inside an earlier chunk", WavBytes(tone, 1, kRate, ListChunk(fake)), true, 8000},
      {"format chunk of the largest size", WavBytes(tone, 1, kRate, {}, 146), true, kRate},
      {"format chunk one byte too long", WavBytes(tone, 1, kRate, {}, 147), false, 0},
      {"no data chunk", cut.substr(0, 36), false, 0},
      {"cut inside the format chunk", cut.substr(0, 24), false, 0},
      {"no format chunk", "RIFF\0\0\0\0WAVEdata\0\0\0\0", false, 0},
      // A mismatch starts the match over after the mismatching byte: "ffmt " is not found.
      {"identifier after a repeated first byte", "RIFFxxxxWAVEffmt \x10", false, 0},
  };
}

TEST(WavScan, FindsChunksByScanningBytes) {
  for (const ScanCase& c : ScanCases()) {
    auto scan = ScanWav(Data(c.bytes), c.bytes.size());
    EXPECT_EQ(scan.has_value(), c.loads) << c.name;
    if (scan && c.loads) {
      EXPECT_EQ(scan->rate, c.rate) << c.name;
    }
  }
}

TEST(WavScan, DataLongerThanTheFileIsCutToTheBytesPresent) {
  std::string wav = WavBytes(Sine(1000, 10, 1000));
  wav.resize(wav.size() - 100);
  auto pcm = DecodeWav(Data(wav), wav.size());
  ASSERT_TRUE(pcm);
  EXPECT_EQ(pcm->samples.size(), 441u - 50u);
}

TEST(WavDecode, PcmLayouts) {
  std::vector<int16_t> stereo = {1000, -1000, 2000, -2000};
  auto pcm = DecodeWav(Data(WavBytes(stereo, 2, 22050)), WavBytes(stereo, 2, 22050).size());
  ASSERT_TRUE(pcm);
  EXPECT_EQ(pcm->channels, 2);
  EXPECT_EQ(pcm->rate, 22050);
  EXPECT_EQ(pcm->samples, stereo);
  // A codec that no decoder knows, or an implausible rate, is no readable sound.
  std::string unknown = WavBytes(stereo, 2, 22050);
  unknown[20] = 0x00;
  unknown[21] = 0x01;
  EXPECT_FALSE(DecodeWav(Data(unknown), unknown.size()));
  std::string slow = WavBytes(stereo, 2, 1);
  EXPECT_FALSE(DecodeWav(Data(slow), slow.size()));
  // Full-scale neighbours interpolate without overflow.
  PcmSound loud{22050, 1, {-32768, 32767}};
  EXPECT_NEAR(ToDeviceFormat(loud).samples[2], 0, 1);
  // A mono sound is heard at full level on both sides; 22,050 Hz becomes twice the frames.
  PcmSound mono{22050, 1, {0, 1000, 2000}};
  PcmSound device = ToDeviceFormat(mono);
  ASSERT_EQ(device.Frames(), 6);
  EXPECT_EQ(device.samples[2], 500);
  EXPECT_EQ(device.samples[3], 500);
  EXPECT_EQ(device.samples[4], 1000);
  EXPECT_EQ(device.samples[5], 1000);
}

// Files made from one 1 kHz sine by sox or ffmpeg, decoded to about the same peak and length.
struct FormatCase {
  const char* name;
  const char* file;
  const char* command;  // %s: the source WAV, %o: the output
  int tolerance;        // of the peak
};

// A folder of the test's own, so that suites running side by side (two build presets, two
// checkouts) never overwrite each other's files.
std::string FreshFolder(const std::string& stem) {
  std::string pattern = testing::TempDir() + "/" + stem + "-XXXXXX";
  if (!mkdtemp(pattern.data())) return testing::TempDir() + "/" + stem;
  return pattern;
}

std::string Fill(std::string command, const std::string& in, const std::string& out) {
  command.replace(command.find("%s"), 2, in);
  command.replace(command.find("%o"), 2, out);
  return command;
}

TEST(SoundDecoders, CompressedFormatsDecodeToTheSameSine) {
  const FormatCase cases[] = {
      {"IMA ADPCM WAV", "ima.wav", "sox %s -e ima-adpcm %o", 600},
      {"MS ADPCM WAV", "ms.wav", "sox %s -e ms-adpcm %o", 600},
      {"mu-law WAV", "ulaw.wav", "sox %s -e u-law %o", 300},
      {"8-bit PCM WAV", "u8.wav", "sox %s -b 8 %o", 200},
      {"Ogg Vorbis", "s.ogg", "sox %s %o", 1500},
      {"MP3", "s.mp3", "ffmpeg -y -i %s -c:a libmp3lame %o", 1500},
  };
  std::string dir = FreshFolder("mavelt-decoders");
  std::filesystem::create_directories(dir);
  std::string source = dir + "/sine.wav";
  std::ofstream(source, std::ios::binary) << WavBytes(Sine(1000, 300, 16000));
  for (const FormatCase& c : cases) {
    std::string out = dir + "/" + c.file;
    if (!Shell(Fill(c.command, source, out))) {
      ADD_FAILURE() << c.name << ": could not make the file (sox/ffmpeg)";
      continue;
    }
    std::string bytes = ReadFileBytes(out);
    std::optional<PcmSound> pcm;
    std::string ext = std::filesystem::path(out).extension();
    if (ext == ".ogg") {
      pcm = DecodeVorbis(Data(bytes), bytes.size());
    } else if (ext == ".mp3") {
      pcm = DecodeMp3(Data(bytes), bytes.size());
    } else {
      pcm = DecodeWav(Data(bytes), bytes.size());
    }
    ASSERT_TRUE(pcm) << c.name;
    SCOPED_TRACE(c.name);
    int peak = 0;
    for (int16_t s : pcm->samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_NEAR(peak, 16000, c.tolerance) << c.name;
    // Encoders may pad a frame or two; the sound is about 300 ms long.
    EXPECT_NEAR(pcm->Frames() * 1000.0 / pcm->rate, 300, 60) << c.name;
  }
  std::filesystem::remove_all(dir);
}

TEST(SoundDecoders, DamagedInputEndsEarlyOrFailsWithoutCrashing) {
  std::string dir = FreshFolder("mavelt-damaged");
  std::filesystem::create_directories(dir);
  std::string source = dir + "/sine.wav";
  std::ofstream(source, std::ios::binary) << WavBytes(Sine(1000, 500, 16000));
  ASSERT_TRUE(Shell(Fill("sox %s %o", source, dir + "/s.ogg")));
  ASSERT_TRUE(Shell(Fill("ffmpeg -y -i %s -c:a libmp3lame %o", source, dir + "/s.mp3")));
  ASSERT_TRUE(Shell(Fill("sox %s -e ima-adpcm %o", source, dir + "/ima.wav")));
  std::string ogg = ReadFileBytes(dir + "/s.ogg");
  std::string mp3 = ReadFileBytes(dir + "/s.mp3");
  std::string ima = ReadFileBytes(dir + "/ima.wav");
  // Half a file still gives its first part.
  auto halfOgg = DecodeVorbis(Data(ogg), ogg.size() / 2);
  auto halfMp3 = DecodeMp3(Data(mp3), mp3.size() / 2);
  auto halfIma = DecodeWav(Data(ima), ima.size() / 2);
  EXPECT_TRUE(halfMp3 && halfMp3->Frames() > 0);
  EXPECT_TRUE(halfIma && halfIma->Frames() > 0);
  if (halfOgg) {
    EXPECT_LT(halfOgg->Frames(), kRate / 2);
  }
  // Headers alone, or noise, are no sound.
  std::string noise(4000, '\x5a');
  EXPECT_FALSE(DecodeVorbis(Data(ogg), 40));
  EXPECT_FALSE(DecodeVorbis(Data(noise), noise.size()));
  EXPECT_FALSE(DecodeMp3(Data(noise), noise.size()));
  EXPECT_FALSE(DecodeWav(Data(noise), noise.size()));
  // Flipped bytes in the middle of each stream decode without a crash.
  for (std::string* file : {&ogg, &mp3, &ima}) {
    std::string bent = *file;
    for (size_t i = bent.size() / 3; i < bent.size(); i += 97)
      bent[i] = static_cast<char>(~bent[i]);
    DecodeVorbis(Data(bent), bent.size());
    DecodeMp3(Data(bent), bent.size());
    DecodeWav(Data(bent), bent.size());
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace mavelt::test
