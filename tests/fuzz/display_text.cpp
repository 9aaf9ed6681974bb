// Random bytes as display text behind a fixed definition block: every line of the input
// becomes a display-text statement for the writer, with clicks arriving all along. The first
// byte picks the writer's modes (plain, textgosub with click-trigger characters, English,
// pagetag with linepage2, ruby and vertical text). The run must end in an error box, an end, idle
// or the time limit, never in a crash, a hang or a sanitizer report.

#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz_game.h"
#include "fuzz_require.h"
#include "platform/fonts.h"

namespace {

constexpr uint64_t kStatementBudget = 3000;
constexpr uint32_t kTimeLimitMs = 20000;
constexpr int kClicks = 300;
constexpr uint32_t kClickEveryMs = 60;

// Definition-block lines and first game lines of each mode.
struct Mode {
  const char* define;
  const char* game;
};
constexpr Mode kModes[] = {
    {"", ""},
    {"textgosub *tg\nclickstr \"\x81\x42\x81\x48\",2\n", "indent 1\n"},  // 。？
    {"english\n", ""},
    {"pagetag\nlinepage2 1\nrubyon\nsetkinsoku \"\x81\x41\",\"\x81\x75\"\n",  // 、 「
     "tateyoko 1\n"},
};

constexpr char kStart[] =
    "defaultspeed 3,1,0\n"
    "game\n"
    "*start\n"
    "goto *main\n"
    "*tg\n"
    "ispage %0\n"
    "texec\n"
    "return\n"
    "*main\n";

}  // namespace

// Without an installed font the glyphs draw nothing and the text window's blends never run.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  mavelt::fuzz::Require(!mavelt::CreateSystemFonts()->FindFace("").empty(), "no font is installed");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::string script = "*define\n";
  const Mode& mode = kModes[data[0] % (sizeof(kModes) / sizeof(kModes[0]))];
  script += mode.define;
  script += kStart;
  script += mode.game;
  // Each input line begins with a full-width space, so that it is display text whatever its
  // first byte.
  script += "\x81\x40";
  for (size_t i = 1; i < size; ++i) {
    script += static_cast<char>(data[i]);
    if (data[i] == '\n') script += "\x81\x40";
  }
  script += "\nend\n";
  mavelt::fuzz::RunGame({{"0.txt", script}}, kStatementBudget, kTimeLimitMs, kClicks,
                        kClickEveryMs);
  return 0;
}
