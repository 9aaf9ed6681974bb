// Picture decoders in MB/s of file bytes, against copying the same bytes: JPEG and PNG at the
// 800 x 600 screen size.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "../unit/image_test_pictures.h"
#include "graphics/jpeg_decoder.h"
#include "graphics/png_decoder.h"

namespace {

// Encodes one synthetic picture as JPEG and as PNG, each on first use, then times memcpy and the
// decoder over the same encoded bytes. The benchmarks count the size of the encoded file as bytes
// processed, not the pixels, so a decoder's rate can be set directly against its copy's rate.
// Encoding happens before the timed loops and is not measured.
constexpr int kWidth = 800;
constexpr int kHeight = 600;

// A picture with smooth areas and fine detail, like a background painting.
mavelt::test::Rgba Painting(int x, int y) {
  // The shift keeps the top five bits, so the noise runs from 0 to 31. The third channel therefore
  // reaches at most (799 + 599) / 8 + 31 = 205 and fits its byte without wrapping.
  uint32_t noise = static_cast<uint32_t>(x * 73856093 ^ y * 19349663) >> 27;
  return {static_cast<uint8_t>(x * 255 / kWidth), static_cast<uint8_t>(y * 255 / kHeight),
          static_cast<uint8_t>((x + y) / 8 + noise), 255};
}

const std::string& JpegFile() {
  static const std::string file = mavelt::test::MakeJpeg(kWidth, kHeight, JCS_RGB, Painting);
  return file;
}

const std::string& PngFile() {
  static const std::string file = mavelt::test::MakePng(kWidth, kHeight, Painting, false);
  return file;
}

// The reference: copying the file's bytes once.
void CopyBytes(benchmark::State& state, const std::string& file) {
  std::vector<uint8_t> copy(file.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), file.data(), file.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}

void BM_CopyJpegBytes(benchmark::State& state) {
  CopyBytes(state, JpegFile());
}

void BM_DecodeJpeg(benchmark::State& state) {
  const std::string& file = JpegFile();
  const auto* data = reinterpret_cast<const uint8_t*>(file.data());
  for (auto _ : state) {
    // A new surface on each pass makes its allocation and release part of the measured decoding
    // time.
    mavelt::Surface out;
    if (!mavelt::DecodeJpeg(data, file.size(), out)) state.SkipWithError("decode");
    benchmark::DoNotOptimize(out.pixels.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}

void BM_CopyPngBytes(benchmark::State& state) {
  CopyBytes(state, PngFile());
}

void BM_DecodePng(benchmark::State& state) {
  const std::string& file = PngFile();
  const auto* data = reinterpret_cast<const uint8_t*>(file.data());
  for (auto _ : state) {
    mavelt::Surface out;
    // A failed decode marks the run as an error and ends the loop, so it is not reported as a
    // rate.
    if (!mavelt::DecodePng(data, file.size(), false, 1, out)) state.SkipWithError("decode");
    benchmark::DoNotOptimize(out.pixels.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}

}  // namespace

BENCHMARK(BM_CopyJpegBytes);
BENCHMARK(BM_DecodeJpeg);
BENCHMARK(BM_CopyPngBytes);
BENCHMARK(BM_DecodePng);
