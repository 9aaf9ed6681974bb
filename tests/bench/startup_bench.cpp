// Engine start to the first game-phase statement, for a game of 100 script files holding
// 10,000 labels: loading, label table, definition phase and game reset.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/engine.h"
#include "core/startup.h"
#include "platform/posix/posix_files.h"
#include "platform/headless/headless_platform.h"

namespace {

// Writes a synthetic game to a temporary folder once, then on each pass builds a new platform and
// engine over it and runs EngineStart followed by GameReset. The label count is checked on each
// pass, so a load that lost labels shows as an error instead of a fast start.
constexpr int kFiles = 100;
constexpr int kLabels = 10000;

class GeneratedGame {
 public:
  GeneratedGame() {
    char pattern[] = "/tmp/mavelt-bench-XXXXXX";
    dir_ = mkdtemp(pattern);
    int label = 0;
    for (int f = 0; f < kFiles; ++f) {
      std::ofstream out(dir_ + "/" + std::to_string(f) + ".txt", std::ios::binary);
      if (f == 0) out << ";mode800\n*define\ngame\n*start\nend\n";
      // 0.txt already holds *define and *start, so it gets 98 scene labels: 98 + 2 + 99 * 100 =
      // 10000.
      int perFile = kLabels / kFiles - (f == 0 ? 1 : 0) - (f == 0 ? 1 : 0);
      // The label number runs on across files to keep names unique: 1.txt begins with *scene98.
      for (int i = 0; i < perFile; ++i, ++label) {
        out << "*scene" << label
            << "\n; a line of commentary that makes the file a realistic size\n"
            << "\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8@\n";
      }
    }
  }
  ~GeneratedGame() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::filesystem::remove_all(dir_, ec);
  }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};

void BM_StartToFirstStatement(benchmark::State& state) {
  GeneratedGame game;
  for (auto _ : state) {
    mavelt::PosixFiles files(game.dir());
    mavelt::HeadlessPlatform host(files, {});
    mavelt::Engine engine(host.platform());
    mavelt::EngineStart(engine);
    mavelt::GameReset(engine);
    benchmark::DoNotOptimize(engine.interp.position);
    if (engine.interp.script.labels.size() != static_cast<size_t>(kLabels))
      state.SkipWithError("label count");
  }
}
BENCHMARK(BM_StartToFirstStatement)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
