// Random bytes as the data files that scripts read: a table file read field by field to its
// end (the first byte picks plain or coded, string or number fields) and the same bytes as an
// INI file asked for a few values. The run never crashes or hangs; every field is bounded.

#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_game.h"

namespace {

constexpr uint64_t kStatementBudget = 200000;
constexpr uint32_t kTimeLimitMs = 5000;

constexpr const char* kScripts[] = {
    "*define\ngame\n*start\ncsvopen \"t.csv\",\"r\"\n*loop\ncsvread $1,%2,$3\ncsveof %4\n"
    "if %4 == 0 goto *loop\ncsvclose\n"
    "getini $5,\"t.csv\",\"Main\",\"Name\"\ngetini $6,\"t.csv\",\"a\",\"b\"\nend\n",
    "*define\ngame\n*start\ncsvopen \"t.csv\",\"rc\"\n*loop\ncsvread %1,$2\ncsveof %4\n"
    "if %4 == 0 goto *loop\ncsvclose\nreadfile $7,\"t.csv\"\nend\n",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view script = kScripts[data[0] % std::size(kScripts)];
  const std::string_view table(reinterpret_cast<const char*>(data + 1), size - 1);
  mavelt::fuzz::RunGame({{"0.txt", script}, {"t.csv", table}}, kStatementBudget, kTimeLimitMs);
  return 0;
}
