// Random bytes as one of the persistent files (the first byte picks gloval.sav, kidoku.dat,
// envdata or one of the logs) under a game that uses them all: the engine starts, runs and
// writes its files again, never crashing or writing outside its folder.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "fuzz_game.h"

namespace {

constexpr uint64_t kStatementBudget = 2000;
constexpr uint32_t kTimeLimitMs = 5000;

constexpr const char* kFiles[] = {"gloval.sav", "kidoku.dat", "envdata", "Mvltflog.dat",
                                  "Mvltllog.dat"};

constexpr char kScript[] =
    "*define\n"
    "globalon\n"
    "kidokuskip\n"
    "filelog\n"
    "labellog\n"
    "game\n"
    "*start\n"
    "mov %1,%300:add $2,$301\n"
    "goto *next\n"
    "*next\n"
    "end\n";

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string& dir = mavelt::fuzz::GameDir();
  static const bool scriptWritten = [&] {
    WriteFile(dir + "/0.txt", reinterpret_cast<const uint8_t*>(kScript), sizeof(kScript) - 1);
    return true;
  }();
  (void)scriptWritten;
  // Each run starts from only the one damaged file; the others were written by the last run.
  for (const char* name : kFiles) {
    std::error_code ec;
    std::filesystem::remove_all(dir + "/" + name, ec);
  }
  const char* name = kFiles[data[0] % std::size(kFiles)];
  WriteFile(dir + "/" + name, data + 1, size - 1);
  mavelt::fuzz::RunGame(kStatementBudget, kTimeLimitMs);
  return 0;
}
