// Random bytes as a whole script: loader, label table and executor must end in an error box,
// an end or the statement budget, never in a crash or a hang.

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_game.h"

namespace {

constexpr uint64_t kStatementBudget = 2000;
constexpr uint32_t kTimeLimitMs = 60000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& dir = mavelt::fuzz::GameDir();
  // The first byte picks the source: numbered text file or one of the scrambled files.
  const char* names[] = {"/0.txt", "/mvscene.zat", "/mvscene.dat"};
  int which = size > 0 ? data[0] % 3 : 0;
  for (const char* n : names) unlink((dir + n).c_str());
  FILE* f = std::fopen((dir + names[which]).c_str(), "wb");
  if (!f) return 0;
  if (size > 1) std::fwrite(data + 1, 1, size - 1, f);
  std::fclose(f);

  mavelt::fuzz::RunGame(kStatementBudget, kTimeLimitMs);
  return 0;
}
