// Interpreting simple statements: a loop of mov, add, if and goto run by the engine (headless,
// in this process) against the same loop in Lua 5.4 (the lua5.4 program, run as a child in the
// same benchmark run). Reported in statements per second, with the ratio engine / Lua.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/engine.h"
#include "core/startup.h"
#include "platform/posix/posix_files.h"
#include "platform/headless/headless_platform.h"

namespace {

constexpr int64_t kIterations = 2000000;
constexpr int64_t kStatementsPerIteration = 4;  // mov, add, if, goto

class LoopGame {
 public:
  explicit LoopGame(int64_t iterations) {
    char pattern[] = "/tmp/mavelt-bench-XXXXXX";
    dir_ = mkdtemp(pattern);
    std::ofstream out(dir_ + "/0.txt", std::ios::binary);
    out << "*define\ngame\n*start\nmov %0,0\n*loop\n"
        << "mov %1,%0\nadd %0,1\nif %0 < " << iterations << " goto *loop\nend\n";
  }
  ~LoopGame() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  // Seconds for one whole run of the game.
  double Run() const {
    mavelt::PosixFiles files(dir_);
    mavelt::HeadlessPlatform host(files, {});
    mavelt::Engine engine(host.platform());
    auto start = std::chrono::steady_clock::now();
    mavelt::RunProgram(engine);
    auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(engine.vars.numeric[0]);
    return std::chrono::duration<double>(end - start).count();
  }

 private:
  std::string dir_;
};

// Seconds for lua5.4 running the equivalent loop over a table of variables, or -1.
double RunLua(int64_t iterations) {
  std::string script =
      "local v = {} for i = 0, 4095 do v[i] = 0 end "
      "local t = os.clock() "
      "v[0] = 0 "
      "::loop:: "
      "v[1] = v[0] "
      "v[0] = v[0] + 1 "
      "if v[0] < " +
      std::to_string(iterations) +
      " then goto loop end "
      "io.write(os.clock() - t)";
  std::string command = "lua5.4 -e '" + script + "' 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  char buffer[64] = {};
  size_t n = std::fread(buffer, 1, sizeof(buffer) - 1, pipe);
  int status = pclose(pipe);
  if (status != 0 || n == 0) return -1;
  return std::strtod(buffer, nullptr);
}

void BM_InterpreterLoopAgainstLua(benchmark::State& state) {
  LoopGame loop(kIterations);
  LoopGame empty(1);
  const double statements = static_cast<double>(kIterations * kStatementsPerIteration);
  // The best of the runs of each, so that a busy machine disturbs the ratio less.
  double engineBest = 1e30;
  double luaBest = 1e30;
  for (auto _ : state) {
    // The start-up and the one pass of the empty game are taken off.
    double engine = loop.Run() - empty.Run();
    double lua = RunLua(kIterations);
    if (lua <= 0) {
      state.SkipWithError("lua5.4 did not run");
      return;
    }
    engineBest = std::min(engineBest, engine);
    luaBest = std::min(luaBest, lua);
    state.SetIterationTime(engine);
  }
  const double engineRate = statements / engineBest;
  const double luaRate = statements / luaBest;
  state.counters["engine_stmt_per_s"] = engineRate;
  state.counters["lua_stmt_per_s"] = luaRate;
  state.counters["engine_to_lua"] = engineRate / luaRate;
}
BENCHMARK(BM_InterpreterLoopAgainstLua)
    ->UseManualTime()
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);

}  // namespace
