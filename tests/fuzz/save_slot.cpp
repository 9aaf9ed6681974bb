// Random bytes as a slot file, loaded by `loadgame 1` in a game that then runs on for a few
// statements: a damaged slot is refused with the error box and the game goes on, a whole one
// is restored; nothing crashes, hangs or reads out of bounds.
//
// The first byte picks how the file is made: even, the rest of the input is the file; odd, the
// rest patches a whole record that the game wrote itself (four bytes of offset, then the bytes
// to put there; with bit 1 set the file ends after them), so that the restore's checks are
// reached with a record that is right up to the damage.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_game.h"

namespace {

constexpr uint64_t kStatementBudget = 20000;
constexpr uint32_t kTimeLimitMs = 4000;
constexpr int kClicks = 6;
constexpr uint32_t kClickEveryMs = 300;

// Loads slot 1; without a slot (or after a refusal) it builds a state of every kind the record
// holds and saves it two calls deep inside a loop.
constexpr char kScript[] =
    "*define\n"
    "dim ?0[3][2]\n"
    "dim ?1[5]\n"
    "game\n"
    "*start\n"
    "loadgame 1\n"
    "mov %1,5:mov $1,\"abc\":mov ?1[2],3:mov ?0[3][2],-4\n"
    "bg #102030,1\n"
    "lsp 3,\":c;a.bmp\",10,10\n"
    "lsp 4,\":c/2,0,3;a.bmp\",20,10:cell 4,1\n"
    "lsp2 4,\":c;a.bmp\",50,50,150,150,45\n"
    "ld c,\":c;a.bmp\",1\n"
    "bar 1,10,0,0,50,5,20,#ff0000\n"
    "prnum 2,33,0,20,8,8,#00ff00\n"
    "loopbgm \"a.wav\",\"a.wav\"\n"
    "dwaveloop 3,\"a.wav\"\n"
    "textcolor #ff00ff\n"
    "gosub *sub\n"
    "mov %7,?1[2]+?0[3][2]\n"
    "end\n"
    "*sub\n"
    "for %5=1 to 2\n"
    "gosub *inner\n"
    "next\n"
    "return\n"
    "*inner\n"
    "if %5==2 savegame 1\n"
    "mov %6,%1+%5\n"
    "`text@\n"
    "return\n";

void Le(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>(v >> (8 * i)));
}

// A 16 x 8 24-bit BMP: two cells of 8 x 8.
std::string Bmp() {
  constexpr int kW = 16, kH = 8, kStride = kW * 3;
  std::string b = "BM";
  Le(b, 54 + kStride * kH, 4);
  Le(b, 0, 4);
  Le(b, 54, 4);
  Le(b, 40, 4);
  Le(b, kW, 4);
  Le(b, kH, 4);
  Le(b, 1, 2);
  Le(b, 24, 2);
  for (int i = 0; i < 6; ++i) Le(b, 0, 4);
  for (int i = 0; i < kW * kH; ++i)
    b += i % kW < kW / 2 ? std::string("\x20\x40\xF0", 3) : "\xF0\x80\x10";
  return b;
}

// 100 ms of a square wave, 8 kHz mono.
std::string Wav() {
  constexpr int kFrames = 800;
  std::string w = "RIFF";
  Le(w, 36 + kFrames * 2, 4);
  w += "WAVEfmt ";
  Le(w, 16, 4);
  Le(w, 1, 2);
  Le(w, 1, 2);
  Le(w, 8000, 4);
  Le(w, 16000, 4);
  Le(w, 2, 2);
  Le(w, 16, 2);
  w += "data";
  Le(w, kFrames * 2, 4);
  for (int i = 0; i < kFrames; ++i) Le(w, (i / 20) % 2 ? 3000 : static_cast<uint16_t>(-3000), 2);
  return w;
}

// Runs the game with the slot file (none when null); returns the slot file the run left.
std::string Run(const std::string* slot) {
  using namespace mavelt;
  static const std::string bmp = Bmp(), wav = Wav();
  MemoryFiles files;
  files.Put("0.txt", kScript);
  files.Put("a.bmp", bmp);
  files.Put("a.wav", wav);
  const std::string path = files.SaveDir() + "/save1.dat";
  if (slot) files.WriteOwnFile(path, slot->data(), slot->size());
  HeadlessPlatform host(files, fuzz::RunOptions(kTimeLimitMs, kClicks, kClickEveryMs));
  Engine engine(host.platform());
  engine.interp.statementBudget = kStatementBudget;
  fuzz::Pool().Lend(engine);
  RunProgram(engine);
  fuzz::Pool().Take(engine);
  const std::string* left = files.OwnFile(path);
  return left ? *left : std::string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string whole = Run(nullptr);
  if (whole.empty()) std::abort();  // the game no longer saves: the target tests nothing
  if (size == 0) return 0;
  std::string file;
  if ((data[0] & 1) == 0) {
    file.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  } else {
    file = whole;
    uint32_t at = 0;
    size_t n = size - 1 < 4 ? size - 1 : 4;
    std::memcpy(&at, data + 1, n);
    size_t offset = at % (whole.size() + 1);
    const char* patch = reinterpret_cast<const char*>(data + 1 + n);
    size_t len = size - 1 - n;
    if (file.size() < offset + len) file.resize(offset + len);
    file.replace(offset, len, patch, len);
    if (data[0] & 2) file.resize(offset + len);
  }
  Run(&file);
  return 0;
}
