#pragma once

// Sounds for the audio tests: sine waves written as WAV files by the tests themselves, other
// formats made from them with sox or ffmpeg, a small MIDI file, and measurements of a mix.

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace mavelt::test {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

inline void Le(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

// A 16-bit PCM WAV of interleaved samples; extra chunks may come before the format chunk.
inline std::string WavBytes(const std::vector<int16_t>& samples, int channels = 1, int rate = kRate,
                            const std::string& before = {}, uint32_t formatBytes = 16) {
  std::string fmt;
  Le(fmt, 1, 2);
  Le(fmt, channels, 2);
  Le(fmt, rate, 4);
  Le(fmt, rate * channels * 2, 4);
  Le(fmt, channels * 2, 2);
  Le(fmt, 16, 2);
  fmt.resize(formatBytes, '\0');
  std::string out = "RIFF";
  Le(out, 0, 4);
  out += "WAVE" + before + "fmt ";
  Le(out, formatBytes, 4);
  out += fmt + "data";
  Le(out, static_cast<uint32_t>(samples.size() * 2), 4);
  for (int16_t s : samples) Le(out, static_cast<uint16_t>(s), 2);
  return out;
}

// A mono sine: whole cycles of hz for ms milliseconds at amplitude.
inline std::vector<int16_t> Sine(double hz, int ms, double amplitude, int rate = kRate) {
  std::vector<int16_t> s(static_cast<size_t>(rate) * ms / 1000);
  for (size_t i = 0; i < s.size(); ++i) {
    s[i] = static_cast<int16_t>(std::lround(amplitude * std::sin(2 * kPi * hz * i / rate)));
  }
  return s;
}

// Runs a shell command (sox or ffmpeg); false when it failed or the tool is missing.
inline bool Shell(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A format-0 MIDI file: one note (middle C, loud) held for about half a second.
inline std::string MidiBytes() {
  std::string track;
  track += std::string("\x00\xc0\x00", 3);  // piano
  track += std::string("\x00\x90\x3c\x7f", 4);
  track += std::string("\x83\x60\x80\x3c\x40", 5);  // 480 ticks later, note off
  track += std::string("\x00\xff\x2f\x00", 4);
  std::string out = "MThd";
  out += std::string("\x00\x00\x00\x06\x00\x00\x00\x01\x01\xe0", 10);  // 480 ticks a beat
  out += "MTrk";
  uint32_t n = static_cast<uint32_t>(track.size());
  out += {static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
          static_cast<char>(n)};
  return out + track;
}

// Measurements of a recorded stereo mix, by time in milliseconds.
struct Mix {
  const std::vector<int16_t>& samples;

  size_t Frames() const { return samples.size() / 2; }
  static size_t FrameAt(double ms) { return static_cast<size_t>(ms * kRate / 1000); }
  // The largest |left sample| in [from, to) ms.
  int Peak(double from, double to, int side = 0) const {
    int peak = 0;
    for (size_t f = FrameAt(from); f < FrameAt(to) && f < Frames(); ++f) {
      peak = std::max(peak, std::abs(static_cast<int>(samples[f * 2 + side])));
    }
    return peak;
  }
  // Milliseconds of the first frame that is not silent, or -1.
  double Onset(double from = 0) const {
    for (size_t f = FrameAt(from); f < Frames(); ++f) {
      if (samples[f * 2] != 0 || samples[f * 2 + 1] != 0) return f * 1000.0 / kRate;
    }
    return -1;
  }
};

}  // namespace mavelt::test
