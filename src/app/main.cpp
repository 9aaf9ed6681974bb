// mavelt: plays a game in a window, or runs it headless for tests and authors.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/engine.h"
#include "core/startup.h"
#include "debug/state_dump.h"
#include "platform/headless/headless_platform.h"
#include "platform/posix/posix_files.h"
#include "platform/window_module.h"

namespace {

constexpr int kExitUsage = 2;

void Usage() {
  std::fputs(
      "usage: mavelt [GAME_DIR]\n"
      "       mavelt --headless [--input FILE] [--until-ms N] [--dump FILE]\n"
      "              [--snapshot MS:PNG]... [--save-dir DIR] GAME_DIR\n",
      stderr);
}

bool ReadText(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  bool headless = false;
  std::string gameDir, inputPath, dumpPath, saveDir;
  mavelt::HeadlessOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "mavelt: %s needs a value\n", a.c_str());
        return false;
      }
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      headless = true;
    } else if (a == "--input") {
      if (!value(inputPath)) return kExitUsage;
    } else if (a == "--dump") {
      if (!value(dumpPath)) return kExitUsage;
    } else if (a == "--save-dir") {
      if (!value(saveDir)) return kExitUsage;
    } else if (a == "--until-ms") {
      if (!value(v)) return kExitUsage;
      char* end = nullptr;
      unsigned long ms = std::strtoul(v.c_str(), &end, 10);
      if (!end || *end) {
        std::fprintf(stderr, "mavelt: bad --until-ms %s\n", v.c_str());
        return kExitUsage;
      }
      options.untilMs = static_cast<uint32_t>(ms);
    } else if (a == "--snapshot") {
      if (!value(v)) return kExitUsage;
      size_t colon = v.find(':');
      if (colon == std::string::npos) {
        std::fprintf(stderr, "mavelt: --snapshot wants MS:PNG or end:PNG\n");
        return kExitUsage;
      }
      std::string when = v.substr(0, colon);
      if (when == "end") {
        options.snapshots.push_back({std::nullopt, v.substr(colon + 1)});
      } else {
        char* end = nullptr;
        unsigned long ms = std::strtoul(when.c_str(), &end, 10);
        if (when.empty() || !end || *end) {
          std::fprintf(stderr, "mavelt: bad snapshot time %s\n", when.c_str());
          return kExitUsage;
        }
        options.snapshots.push_back({static_cast<uint32_t>(ms), v.substr(colon + 1)});
      }
    } else if (a == "--help" || a == "-h") {
      Usage();
      return 0;
    } else if (!a.empty() && a[0] == '-') {
      std::fprintf(stderr, "mavelt: unknown option %s\n", a.c_str());
      Usage();
      return kExitUsage;
    } else if (gameDir.empty()) {
      gameDir = a;
    } else {
      Usage();
      return kExitUsage;
    }
  }
  if (gameDir.empty()) gameDir = ".";
  std::error_code ec;
  if (!std::filesystem::is_directory(gameDir, ec)) {
    std::fprintf(stderr, "mavelt: %s is not a game folder\n", gameDir.c_str());
    return kExitUsage;
  }
  if (!saveDir.empty() && !std::filesystem::is_directory(saveDir, ec) &&
      !std::filesystem::create_directories(saveDir, ec)) {
    std::fprintf(stderr, "mavelt: cannot make the save folder %s\n", saveDir.c_str());
    return kExitUsage;
  }
  mavelt::PosixFiles files(gameDir, saveDir);

  if (headless) {
    if (!inputPath.empty()) {
      std::string source, error;
      if (!ReadText(inputPath, source)) {
        std::fprintf(stderr, "mavelt: cannot read %s\n", inputPath.c_str());
        return kExitUsage;
      }
      if (!mavelt::ParseInputScript(source, options.events, error)) {
        std::fprintf(stderr, "mavelt: %s: %s\n", inputPath.c_str(), error.c_str());
        return kExitUsage;
      }
    }
    mavelt::HeadlessPlatform host(files, std::move(options));
    auto engine = std::make_unique<mavelt::Engine>(host.platform());
    int code = mavelt::RunProgram(*engine);
    host.FinishSnapshots();
    if (!dumpPath.empty()) {
      std::ofstream out(dumpPath, std::ios::binary);
      out << mavelt::DumpStateJson(*engine);
      if (!out) {
        std::fprintf(stderr, "mavelt: cannot write %s\n", dumpPath.c_str());
        return kExitUsage;
      }
    }
    return code;
  }

  std::string error;
  auto window = mavelt::WindowBackEnd::Open(files, error);
  if (!window) {
    std::fprintf(stderr, "mavelt: cannot open a window: %s\n", error.c_str());
    return 1;
  }
  auto engine = std::make_unique<mavelt::Engine>(window->platform());
  return mavelt::RunProgram(*engine);
}
