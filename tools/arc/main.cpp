// mavelt-arc: lists, extracts and packs the engine's TKA archives.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/archive_tool.h"
#include "platform/files.h"

namespace {

constexpr int kExitUsage = 2;
constexpr size_t kMaxLeading = 3;

void Usage() {
  std::fputs(
      "usage: mavelt-arc list ARCHIVE [--leading N]\n"
      "       mavelt-arc extract ARCHIVE DIR [--leading N]\n"
      "       mavelt-arc pack DIR ARCHIVE [--lzss] [--spb] [--leading N]\n"
      "Names are stored in lower case, as the engine looks them up. --lzss codes the files\n"
      "that get smaller (and every BMP picture), --spb codes 24-bit BMP pictures as SPB.\n"
      "--leading N: the archive has N leading bytes (tk2: 1, tk3: 2).\n",
      stderr);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string_view> args;
  mavelt::PackOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "--lzss") {
      options.lzss = true;
    } else if (a == "--spb") {
      options.spb = true;
    } else if (a == "--leading" && i + 1 < argc) {
      options.leading = static_cast<size_t>(std::strtoul(argv[++i], nullptr, 10));
      if (options.leading > kMaxLeading) {
        Usage();
        return kExitUsage;
      }
    } else {
      args.push_back(a);
    }
  }
  if (args.size() < 2) {
    Usage();
    return kExitUsage;
  }
  std::string error;
  if (args[0] == "list" && args.size() == 2) {
    auto data = mavelt::ReadHostFile(std::string(args[1]));
    if (!data) {
      std::fprintf(stderr, "mavelt-arc: cannot read %s\n", std::string(args[1]).c_str());
      return 1;
    }
    std::string listing;
    bool ok = mavelt::ListArchive(*data, options.leading, listing, error);
    std::fputs(listing.c_str(), stdout);
    if (!ok) std::fprintf(stderr, "mavelt-arc: %s\n", error.c_str());
    return ok ? 0 : 1;
  }
  if (args[0] == "extract" && args.size() == 3) {
    auto data = mavelt::ReadHostFile(std::string(args[1]));
    if (!data) {
      std::fprintf(stderr, "mavelt-arc: cannot read %s\n", std::string(args[1]).c_str());
      return 1;
    }
    bool ok = mavelt::ExtractArchive(*data, options.leading, std::string(args[2]), error);
    if (!ok) std::fprintf(stderr, "mavelt-arc: %s", error.c_str());
    return ok ? 0 : 1;
  }
  if (args[0] == "pack" && args.size() == 3) {
    std::vector<uint8_t> archive;
    options.exclude = std::string(args[2]);
    if (!mavelt::PackFolder(std::string(args[1]), options, archive, error)) {
      std::fprintf(stderr, "mavelt-arc: %s\n", error.c_str());
      return 1;
    }
    std::string target(args[2]);
    if (!mavelt::WriteHostFileAtomic(target, archive.data(), archive.size())) {
      std::fprintf(stderr, "mavelt-arc: cannot write %s\n", target.c_str());
      return 1;
    }
    return 0;
  }
  Usage();
  return kExitUsage;
}
