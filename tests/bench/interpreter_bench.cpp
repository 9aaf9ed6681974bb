// Interpreting simple statements: a loop of mov, add, if and goto run by the engine (headless,
// in this process) against the same loop in Lua 5.4 (the lua5.4 program, run as a child in the
// same benchmark run) with its variables as locals, in a table's array part and in a table's
// hash part. Reported in statements per second, with the ratio engine / Lua for each form.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <ctime>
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
  // Processor seconds for one whole run of the game, counted as Lua's os.clock counts them
  // (the C library's clock), so that a loaded machine's waiting stays out of both sides.
  double Run() const {
    mavelt::PosixFiles files(dir_);
    mavelt::HeadlessPlatform host(files, {});
    mavelt::Engine engine(host.platform());
    const std::clock_t start = std::clock();
    mavelt::RunProgram(engine);
    const std::clock_t end = std::clock();
    benchmark::DoNotOptimize(engine.vars.numeric[0]);
    return static_cast<double>(end - start) / CLOCKS_PER_SEC;
  }

 private:
  std::string dir_;
};

// The same loop in Lua 5.4, in three forms of holding the two variables.
enum class LuaForm {
  Locals,       // two local variables: what a Lua programmer writes
  ArrayTable,   // a table indexed from 1, so the variables are in its array part
  HashedTable,  // a table indexed from 0 as the engine's variables are: v[0] lands in the hash
                // part, which costs Lua about three times the instructions of the locals
};

std::string LuaLoop(LuaForm form, int64_t iterations) {
  const std::string n = std::to_string(iterations);
  switch (form) {
    case LuaForm::Locals:
      return "local a, b = 0, 0 local t = os.clock() ::loop:: b = a a = a + 1 "
             "if a < " +
             n + " then goto loop end io.write(os.clock() - t)";
    case LuaForm::ArrayTable:
      return "local v = {} for i = 1, 4096 do v[i] = 0 end local t = os.clock() v[1] = 0 "
             "::loop:: v[2] = v[1] v[1] = v[1] + 1 "
             "if v[1] < " +
             n + " then goto loop end io.write(os.clock() - t)";
    case LuaForm::HashedTable:
      break;
  }
  return "local v = {} for i = 0, 4095 do v[i] = 0 end local t = os.clock() v[0] = 0 "
         "::loop:: v[1] = v[0] v[0] = v[0] + 1 "
         "if v[0] < " +
         n + " then goto loop end io.write(os.clock() - t)";
}

// Seconds for lua5.4 running the loop (timed inside Lua), or -1.
double RunLua(LuaForm form, int64_t iterations) {
  std::string command = "lua5.4 -e '" + LuaLoop(form, iterations) + "' 2>/dev/null";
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
  constexpr LuaForm kForms[] = {LuaForm::Locals, LuaForm::ArrayTable, LuaForm::HashedTable};
  // The best of the runs of each, taken in turns, so that a busy machine disturbs the ratios
  // less and alike.
  double engineBest = 1e30;
  double luaBest[3] = {1e30, 1e30, 1e30};
  for (auto _ : state) {
    // The start-up and the one pass of the empty game are taken off.
    double engine = loop.Run() - empty.Run();
    for (int f = 0; f < 3; ++f) {
      double lua = RunLua(kForms[f], kIterations);
      if (lua <= 0) {
        state.SkipWithError("lua5.4 did not run");
        return;
      }
      luaBest[f] = std::min(luaBest[f], lua);
    }
    engineBest = std::min(engineBest, engine);
    state.SetIterationTime(engine);
  }
  const double engineRate = statements / engineBest;
  const char* names[] = {"locals", "array", "hashed"};
  state.counters["engine_stmt_per_s"] = engineRate;
  for (int f = 0; f < 3; ++f) {
    const double luaRate = statements / luaBest[f];
    state.counters[std::string("lua_") + names[f] + "_stmt_per_s"] = luaRate;
    state.counters[std::string("engine_to_lua_") + names[f]] = engineRate / luaRate;
  }
}
BENCHMARK(BM_InterpreterLoopAgainstLua)
    ->UseManualTime()
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);

}  // namespace
