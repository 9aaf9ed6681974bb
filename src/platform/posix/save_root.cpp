#include "platform/posix/save_root.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace mavelt {

namespace {

constexpr const char* kDataFolderBelowHome = ".local/share";
constexpr const char* kEngineFolder = "mavelt";
// A game folder without a name of its own (the root folder).
constexpr const char* kUnnamedGame = "game";

bool IsAbsoluteFolder(const char* path) {
  return path && path[0] == '/';
}

// FNV-1a over the folder's absolute path: stable across runs and builds, so a game always
// finds its own folder again.
constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001b3ull;
constexpr int kKeyHexDigits = 8;

std::string FolderKey(const std::string& absolute) {
  uint64_t h = kFnvOffset;
  for (unsigned char c : absolute) h = (h ^ c) * kFnvPrime;
  char text[kKeyHexDigits + 1];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(h ^ (h >> 32)));
  return text;
}

}  // namespace

std::string UserSaveFolder(const std::string& gameDir) {
  std::filesystem::path data;
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); IsAbsoluteFolder(xdg)) {
    data = xdg;
  } else if (const char* home = std::getenv("HOME"); IsAbsoluteFolder(home)) {
    data = std::filesystem::path(home) / kDataFolderBelowHome;
  } else {
    return {};
  }
  std::error_code ec;
  std::filesystem::path game = std::filesystem::weakly_canonical(gameDir, ec);
  if (ec) game = std::filesystem::absolute(gameDir, ec);
  game = game.lexically_normal();
  if (!game.has_filename() && game.has_parent_path()) game = game.parent_path();
  std::string name = game.filename().string();
  if (name.empty() || name == "." || name == "..") name = game.parent_path().filename().string();
  if (name.empty() || name == "/") name = kUnnamedGame;
  // Two games in folders of the same name must not share saves: the name keeps the folder
  // recognisable, the key of the whole path tells them apart.
  const std::filesystem::path keyed =
      data / kEngineFolder / (name + "-" + FolderKey(game.string()));
  // Saves written before folders were keyed sit under the bare name: the first game of that
  // name to start takes them over, moved whole to its keyed folder.
  const std::filesystem::path legacy = data / kEngineFolder / name;
  if (!std::filesystem::exists(keyed, ec) && std::filesystem::is_directory(legacy, ec)) {
    std::filesystem::rename(legacy, keyed, ec);
    if (ec) return legacy.string();
  }
  return keyed.string();
}

std::string DefaultSaveRoot(const std::string& gameDir) {
  if (::access(gameDir.c_str(), W_OK) == 0) return gameDir;
  std::string folder = UserSaveFolder(gameDir);
  if (folder.empty()) return {};
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // create_directories also returns false for a folder that already exists, so the folder itself
  // is checked.
  if (!std::filesystem::is_directory(folder, ec)) return {};
  return folder;
}

}  // namespace mavelt
