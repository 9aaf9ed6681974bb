/*
 * Turns the list of played games into text and back, one line per game with time, folder and name
 * parted by tabs. RecordPlayedGame runs the whole path: it makes the folder canonical, loads the
 * list through Parse, lets Add put the game in front and stores what Text builds through Save.
 * Position alone carries the order, since nothing here sorts by time. Escaped and Unescaped have
 * to change together, because Parse drops any line whose fields Unescaped refuses.
 */
#include "platform/game_list.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/files.h"

namespace mavelt {

namespace {

// The first line names the format, so that a later layout can be told apart.
constexpr std::string_view kHeader = "# mavelt played games 1";
constexpr const char* kStateBelowHome = ".local/state";
constexpr const char* kListFile = "/mavelt/games.list";
constexpr char kField = '\t';

// Tabs, line ends and backslashes inside a field are written as \t, \n and \\.
std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c != '\r') {
      out += c;
    }
  }
  return out;
}

// Fails on a backslash that ends the text or stands before an unknown letter; out then holds the
// part read so far.
bool Unescaped(std::string_view text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out += text[i];
      continue;
    }
    if (++i == text.size()) return false;
    switch (text[i]) {
      case '\\':
        out += '\\';
        break;
      case 't':
        out += '\t';
        break;
      case 'n':
        out += '\n';
        break;
      default:
        return false;
    }
  }
  return true;
}

bool ParseTime(std::string_view text, int64_t& out) {
  // At most 18 digits, so the largest value, 999999999999999999, still fits int64_t and the sum
  // below cannot overflow.
  if (text.empty() || text.size() > 18) return false;
  out = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    out = out * 10 + (c - '0');
  }
  return true;
}

// Takes the part after the last slash once trailing slashes are gone: "/games/foo/" gives "foo".
// The root keeps its one slash and so gives an empty name.
std::string FolderName(const std::string& folder) {
  std::string_view f = folder;
  while (f.size() > 1 && f.back() == '/') f.remove_suffix(1);
  const size_t slash = f.rfind('/');
  return std::string(slash == std::string_view::npos ? f : f.substr(slash + 1));
}

}  // namespace

std::string GameList::DefaultPath() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && state[0] == '/') return std::string(state) + kListFile;
  const char* home = std::getenv("HOME");
  // kStateBelowHome has no leading slash, unlike kListFile, so one is added: HOME=/home/u gives
  // /home/u/.local/state/mavelt/games.list.
  if (home && home[0] == '/') return std::string(home) + "/" + kStateBelowHome + kListFile;
  return {};
}

GameList GameList::Parse(std::string_view text) {
  GameList list;
  size_t start = 0;
  while (start < text.size() && list.games_.size() < kMaxGames) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (line.empty() || line.front() == '#') continue;
    const size_t a = line.find(kField);
    const size_t b = a == std::string_view::npos ? a : line.find(kField, a + 1);
    // An entry has exactly two raw tabs. Tabs within a field are escaped, so a third one means a
    // damaged line.
    if (b == std::string_view::npos || line.find(kField, b + 1) != std::string_view::npos) continue;
    PlayedGame game;
    if (!ParseTime(line.substr(0, a), game.lastPlayed)) continue;
    if (!Unescaped(line.substr(a + 1, b - a - 1), game.folder) || game.folder.empty() ||
        game.folder.front() != '/') {
      continue;
    }
    if (!Unescaped(line.substr(b + 1), game.name)) continue;
    bool known = false;
    // For a folder listed twice the first line wins, which is the more recent one as Text writes
    // the front first.
    for (const PlayedGame& g : list.games_) known = known || g.folder == game.folder;
    if (!known) list.games_.push_back(std::move(game));
  }
  return list;
}

std::string GameList::Text() const {
  std::string out(kHeader);
  out += '\n';
  for (const PlayedGame& g : games_) {
    out +=
        std::to_string(g.lastPlayed) + kField + Escaped(g.folder) + kField + Escaped(g.name) + '\n';
  }
  return out;
}

void GameList::Add(const std::string& folder, const std::string& name, int64_t when) {
  std::string known;
  for (auto it = games_.begin(); it != games_.end(); ++it) {
    if (it->folder == folder) {
      // The name is copied before the erase destroys its entry. The erase also invalidates the
      // iterator, hence the break.
      known = it->name;
      games_.erase(it);
      break;
    }
  }
  std::string shown = !name.empty() ? name : !known.empty() ? known : FolderName(folder);
  games_.insert(games_.begin(), PlayedGame{folder, std::move(shown), when});
  if (games_.size() > kMaxGames) games_.resize(kMaxGames);
}

GameList GameList::Load(const std::string& path) {
  if (path.empty()) return {};
  std::optional<std::string> text = ReadUserFile(path);
  return text ? Parse(*text) : GameList{};
}

bool GameList::Save(const std::string& path, std::string* error) const {
  if (path.empty()) {
    if (error) *error = "no folder for the list of games (HOME is not set)";
    return false;
  }
  const size_t slash = path.rfind('/');
  // A slash at position 0 means the file lies in the root, where there is no folder to make.
  if (slash != std::string::npos && slash > 0 && !MakeHostFolders(path.substr(0, slash))) {
    if (error) *error = "cannot make the folder of " + path;
    return false;
  }
  const std::string text = Text();
  return WriteHostFileAtomic(path, text.data(), text.size(), error);
}

std::string LauncherStartFolder() {
  const char* home = std::getenv("HOME");
  return home && home[0] == '/' ? home : "/";
}

void RecordPlayedGame(const std::string& path, const std::string& folder, const std::string& name) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::weakly_canonical(folder, ec);
  // Without a canonical path the list stays untouched.
  if (ec) return;
  // Add compares folders as plain text, so "/g/a/" and "/g/a" must become the same string here or
  // one game would get two entries.
  std::string text = absolute.lexically_normal().string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  GameList list = GameList::Load(path);
  list.Add(text, name, static_cast<int64_t>(std::time(nullptr)));
  list.Save(path);
}

}  // namespace mavelt
