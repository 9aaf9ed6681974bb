// Random bytes as a whole script: loader, label table and executor must end in an error box,
// an end or the statement budget, never in a crash or a hang.

#include <cstdint>
#include <string>

#include "fuzz_game.h"

namespace {

constexpr uint64_t kStatementBudget = 2000;
constexpr uint32_t kTimeLimitMs = 60000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first byte picks the source: numbered text file or one of the scrambled files.
  const char* names[] = {"0.txt", "mvscene.zat", "mvscene.dat"};
  int which = size > 0 ? data[0] % 3 : 0;
  std::string_view body(reinterpret_cast<const char*>(data), size);
  if (size > 0) body.remove_prefix(1);
  mavelt::fuzz::RunGame({{names[which], body}}, kStatementBudget, kTimeLimitMs);
  return 0;
}
