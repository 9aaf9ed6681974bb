// Archive codecs and the archive index: LZSS and SPB decoding against copying the same bytes,
// and building the index of an archive of 50,000 entries.

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "authoring/tka_writer.h"
#include "core/engine.h"
#include "graphics/spb_surface.h"
#include "platform/posix/posix_files.h"
#include "platform/headless/headless_platform.h"
#include "storage/archive.h"
#include "storage/lzss.h"
#include "storage/spb.h"
#include "storage/storage.h"

namespace mavelt {
namespace {

constexpr int kPictureWidth = 800;
constexpr int kPictureHeight = 600;
constexpr int kIndexEntries = 50000;
constexpr int kLooseFiles = 5000;

// A picture like a game's: smooth gradients with some noise.
const Surface& TestPicture() {
  static const Surface picture = [] {
    Surface s;
    s.Create(kPictureWidth, kPictureHeight, 24);
    std::mt19937 rng(1);
    for (int y = 0; y < s.height; ++y) {
      for (int x = 0; x < s.width; ++x) {
        uint8_t* p = s.At(x, y);
        p[0] = static_cast<uint8_t>(x / 4 + rng() % 3);
        p[1] = static_cast<uint8_t>(y / 3 + rng() % 3);
        p[2] = static_cast<uint8_t>((x + y) / 6);
      }
    }
    return s;
  }();
  return picture;
}

// LZSS input: the picture as a BMP-like byte block, the typical LZSS entry.
const std::vector<uint8_t>& LzssStream() {
  static const std::vector<uint8_t> stream =
      EncodeLzss(TestPicture().pixels.data(), TestPicture().pixels.size());
  return stream;
}

void BM_CopyReference(benchmark::State& state) {
  const std::vector<uint8_t>& source = TestPicture().pixels;
  std::vector<uint8_t> target(source.size());
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), source.size());
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}
BENCHMARK(BM_CopyReference);

// Bytes processed are the decoded bytes, so the rate compares with the copy above.
void BM_LzssDecode(benchmark::State& state) {
  const std::vector<uint8_t>& stream = LzssStream();
  std::vector<uint8_t> out(TestPicture().pixels.size());
  for (auto _ : state) {
    size_t n = DecodeLzss(stream.data(), stream.size(), out.data(), out.size());
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
}
BENCHMARK(BM_LzssDecode);

void BM_SpbDecode(benchmark::State& state) {
  std::vector<uint8_t> stream = EncodeSpb(TestPicture());
  Surface out;
  for (auto _ : state) {
    bool ok = DecodeSpb(stream.data(), stream.size(), out);
    benchmark::DoNotOptimize(ok);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.pixels.size()));
}
BENCHMARK(BM_SpbDecode);

// Index building from a real file through the engine, as the first game reset does.
void BM_BuildIndex50000(benchmark::State& state) {
  std::string dir = (std::filesystem::temp_directory_path() / "mavelt-bench-index").string();
  std::filesystem::create_directories(dir);
  {
    std::vector<TkaFileEntry> entries;
    entries.reserve(kIndexEntries);
    for (int i = 0; i < kIndexEntries; ++i) {
      entries.push_back(
          {"cg\\event" + std::to_string(i / 100) + "\\ev" + std::to_string(i) + ".bmp",
           kArchiveLzss, std::vector<uint8_t>(4, 0), 4});
    }
    std::vector<uint8_t> archive = BuildTkaArchive(entries);
    std::ofstream(dir + "/arc.tka", std::ios::binary)
        .write(reinterpret_cast<const char*>(archive.data()),
               static_cast<std::streamsize>(archive.size()));
  }
  PosixFiles files(dir);
  HeadlessPlatform host(files, {});
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = std::make_unique<Engine>(host.platform());
    engine->storage.archiveMode = 1;
    state.ResumeTiming();
    BuildArchiveIndex(*engine);
    benchmark::DoNotOptimize(engine->storage.archiveIndex.size());
    state.PauseTiming();
    if (engine->storage.archiveIndex.size() != kIndexEntries) state.SkipWithError("index short");
    engine.reset();
    state.ResumeTiming();
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_BuildIndex50000)->Unit(benchmark::kMillisecond);

void BM_IndexLookup(benchmark::State& state) {
  ArchiveIndex index;
  for (int i = 0; i < kIndexEntries; ++i) {
    index.Insert({"cg\\event" + std::to_string(i / 100) + "\\ev" + std::to_string(i) + ".bmp", 0, 0,
                  0, 0, 0});
  }
  std::string name = "cg\\event250\\ev25000.bmp";
  for (auto _ : state) benchmark::DoNotOptimize(index.Find(name));
}
BENCHMARK(BM_IndexLookup);

// A loose-file lookup in a folder of 5,000 files, names in another letter case than on disk.
void BM_LooseLookup5000(benchmark::State& state) {
  std::string dir = (std::filesystem::temp_directory_path() / "mavelt-bench-loose").string();
  std::filesystem::create_directories(dir + "/Voice");
  for (int i = 0; i < kLooseFiles; ++i) {
    std::ofstream(dir + "/Voice/V" + std::to_string(i) + ".OGG") << 'x';
  }
  PosixFiles files(dir);
  int i = 0;
  for (auto _ : state) {
    std::string name = "voice\\v" + std::to_string(i++ % kLooseFiles) + ".ogg";
    benchmark::DoNotOptimize(files.Resolve(name));
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LooseLookup5000);

}  // namespace
}  // namespace mavelt
