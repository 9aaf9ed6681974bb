// Random bytes as the game script behind a fixed definition block that declares aliases, an
// array, a user command and a value limit: the readers, expressions and commands must end in
// an error box, an end or the statement budget, never in a crash, a hang or a sanitizer report.

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_game.h"

namespace {

constexpr uint64_t kStatementBudget = 5000;
constexpr uint32_t kTimeLimitMs = 20000;

constexpr char kHead[] =
    "*define\n"
    "numalias a,1\n"
    "numalias big,2147483647\n"
    "stralias s,\"text\"\n"
    "dim ?0[3][3]\n"
    "dim ?1[9]\n"
    "defsub f\n"
    "intlimit 5,0,100\n"
    "game\n"
    "*start\n"
    "goto *main\n"
    "*f\n"
    "getparam %1,$1\n"
    "return\n"
    "*main\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = mavelt::fuzz::GameDir() + "/0.txt";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(kHead, 1, sizeof(kHead) - 1, f);
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);

  mavelt::fuzz::RunGame(kStatementBudget, kTimeLimitMs);
  return 0;
}
