// Random bytes read as a save record into an engine that has run a small game: reading never
// crashes or reads out of bounds, and the state read, written and read again gives the same
// record.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/save_state.h"
#include "fuzz_game.h"
#include "storage/serializer.h"

namespace {

constexpr char kScript[] =
    "*define\n"
    "dim ?0[3][2]\n"
    "dim ?1[5]\n"
    "game\n"
    "*start\n"
    "end\n";

// One engine for the whole process, after a run that declared the arrays.
struct Harness {
  std::unique_ptr<mavelt::Files> files;
  std::unique_ptr<mavelt::HeadlessPlatform> host;
  std::unique_ptr<mavelt::Engine> engine;
  Harness() {
    const std::string dir = mavelt::fuzz::GameDir();
    FILE* f = std::fopen((dir + "/0.txt").c_str(), "wb");
    if (f) {
      std::fwrite(kScript, 1, sizeof(kScript) - 1, f);
      std::fclose(f);
    }
    files = std::make_unique<mavelt::PosixFiles>(dir);
    host = std::make_unique<mavelt::HeadlessPlatform>(*files, mavelt::HeadlessOptions{});
    engine = std::make_unique<mavelt::Engine>(host->platform());
    mavelt::RunProgram(*engine);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Harness harness;
  mavelt::Engine& engine = *harness.engine;
  auto reader = mavelt::Serializer::Reader({data, size});
  mavelt::SyncSaveRecord(reader, engine);
  std::vector<uint8_t> once = mavelt::SaveRecordOf(engine);
  auto again = mavelt::Serializer::Reader(once);
  mavelt::SyncSaveRecord(again, engine);
  if (again.truncated() || again.remaining() != 0) std::abort();
  if (mavelt::SaveRecordOf(engine) != once) std::abort();
  return 0;
}
