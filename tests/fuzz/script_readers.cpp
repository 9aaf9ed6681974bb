// Random bytes as the game script behind a fixed definition block that declares aliases, an
// array, a user command and a value limit: the readers, expressions and commands must end in
// an error box, an end or the statement budget, never in a crash, a hang or a sanitizer report.

#include <cstdint>
#include <string>

#include "fuzz_game.h"

namespace {

constexpr uint64_t kStatementBudget = 5000;
constexpr uint32_t kTimeLimitMs = 20000;

// The smallest screen: the readers are what is fuzzed here, and every run clears the screen's
// surfaces.
constexpr char kHead[] =
    ";mode320\n"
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
  std::string script(kHead, sizeof(kHead) - 1);
  script.append(reinterpret_cast<const char*>(data), size);
  mavelt::fuzz::RunGame({{"0.txt", script}}, kStatementBudget, kTimeLimitMs);
  return 0;
}
