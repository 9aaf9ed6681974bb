// Random bytes as an archive for mavelt-arc's extraction, into a folder of its own: every entry
// is written, skipped with a message or stops the extraction at the output limit; nothing is
// written outside the folder, and nothing crashes or runs away.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "authoring/archive_tool.h"
#include "fuzz_game.h"

namespace {

// Small enough that a run stays quick, large enough for a few real pictures.
constexpr uint64_t kOutputLimit = uint64_t{8} << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const mavelt::fuzz::FuzzFolder folder(mavelt::fuzz::MakeFuzzFolderPath("mavelt-fuzz-arc"));
  const std::string out = folder.path + "/out";
  std::error_code ec;
  std::filesystem::remove_all(out, ec);
  const std::vector<uint8_t> archive(data, data + size);
  mavelt::ExtractOptions options;
  options.leading = size > 0 ? data[0] % 4 : 0;
  options.maxOutputBytes = kOutputLimit;
  std::string error;
  const bool ok = mavelt::ExtractArchive(archive, options, out, error);
  if (!ok && error.empty()) std::abort();  // a failure always says why
  // Everything written is inside the output folder.
  for (const auto& e : std::filesystem::directory_iterator(folder.path, ec)) {
    if (e.path().filename() != "out") std::abort();
  }
  return 0;
}
