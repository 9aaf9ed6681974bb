#pragma once

// The games played before, for the launcher that `mavelt` opens when it is started without a
// game: one entry per game folder, the most recent first. The list is a small UTF-8 text file
// in the user's state folder, written crash-safe; a damaged file loses only its damaged lines.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mavelt {

struct PlayedGame {
  std::string folder;      // absolute host path (UTF-8)
  std::string name;        // the game's caption (UTF-8), or the folder's name
  int64_t lastPlayed = 0;  // seconds since 1970 (UTC)
};

class GameList {
 public:
  // The most games kept; older ones fall off the end.
  static constexpr size_t kMaxGames = 50;

  // $XDG_STATE_HOME/mavelt/games.list (~/.local/state when unset or not absolute); empty when
  // neither it nor $HOME gives an absolute folder.
  static std::string DefaultPath();

  // Reads a list as written by Text(); lines that are not entries are skipped.
  static GameList Parse(std::string_view text);
  std::string Text() const;

  // The game at folder moves to the front with this name and time (a name left empty keeps
  // the one known, else the folder's own name).
  void Add(const std::string& folder, const std::string& name, int64_t when);
  const std::vector<PlayedGame>& games() const { return games_; }

  // An unreadable or missing file gives an empty list.
  static GameList Load(const std::string& path);
  // Writes through a temporary file renamed over the old one; false with *error on failure.
  bool Save(const std::string& path, std::string* error = nullptr) const;

 private:
  std::vector<PlayedGame> games_;
};

// Where the launcher's folder browser starts: the user's home folder, else the root.
std::string LauncherStartFolder();

// Puts the game at folder (made absolute) first in the list at path with the time now; a
// failed write only loses this entry.
void RecordPlayedGame(const std::string& path, const std::string& folder, const std::string& name);

}  // namespace mavelt
