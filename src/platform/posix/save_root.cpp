/*
 * Picks the folder for a run's files: the game folder if access() grants writing, else a folder
 * named after the game below the user's data folder, created on demand. An empty string tells the
 * caller that neither could be had.
 */
#include "platform/posix/save_root.h"

#include <unistd.h>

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
  // Links and dots are resolved, so "." gives the real folder's name.
  std::filesystem::path game = std::filesystem::weakly_canonical(gameDir, ec);
  if (ec) game = std::filesystem::absolute(gameDir, ec);
  std::string name = game.filename().string();
  // A trailing slash leaves no filename: "/games/foo/" falls back to its parent_path "/games/foo"
  // and gives "foo".
  if (name.empty() || name == "." || name == "..") name = game.parent_path().filename().string();
  if (name.empty() || name == "/") name = kUnnamedGame;
  return (data / kEngineFolder / name).string();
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
