/*
 * Turns a game-relative Shift-JIS name into a host path inside the game folder. SplitName refuses
 * unsuitable names and cuts the rest into parts, OnDisk swaps each part for the spelling found on
 * disk, and IsRealFolder checks the folders passed through.
 */
#include "platform/output_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <vector>

#include "platform/encoding.h"
#include "platform/files.h"

namespace mavelt {

namespace {

constexpr mode_t kNewFolderMode = 0755;

// The parts of a relative name, or nullopt when it is absolute, has a drive letter or climbs.
std::optional<std::vector<std::string>> SplitName(std::string_view name_sjis) {
  // Converted before splitting, because the second byte of a Shift-JIS character can equal a
  // backslash and would cut a name in two.
  const std::string name = SjisToUtf8(name_sjis);
  if (name.empty() || name.front() == '/' || name.front() == '\\') return std::nullopt;
  if (name.size() > 1 && name[1] == ':') return std::nullopt;
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    std::string part = name.substr(start, end - start);
    start = end + 1;
    // Doubled or trailing separators and "." add nothing: "a//./b" gives a and b.
    if (part.empty() || part == ".") continue;
    if (part == "..") return std::nullopt;
    parts.push_back(std::move(part));
  }
  if (parts.empty()) return std::nullopt;
  return parts;
}

// The entry of folder whose name equals part case-blind (the exact name first), or part.
std::string OnDisk(const std::string& folder, const std::string& part) {
  struct stat st;
  // lstat does not follow links, so even a dangling link counts as the exact name.
  if (::lstat((folder + "/" + part).c_str(), &st) == 0) return part;
  const std::string key = Files::FoldName(part);
  std::string found = part;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(dir)) {
      if (Files::FoldName(e->d_name) == key) {
        found = e->d_name;
        break;
      }
    }
    ::closedir(dir);
  }
  return found;
}

bool IsRealFolder(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::optional<std::string> OutputPath(Files& files, std::string_view name_sjis) {
  auto parts = SplitName(name_sjis);
  if (!parts) return std::nullopt;
  std::string path = files.GameDir();
  for (size_t i = 0; i < parts->size(); ++i) {
    path += "/" + OnDisk(path, (*parts)[i]);
    // The last part may be missing, as for a new file; only the folders before it must exist.
    if (i + 1 < parts->size() && !IsRealFolder(path)) return std::nullopt;
  }
  return path;
}

bool MakeOutputFolder(Files& files, std::string_view name_sjis) {
  auto parts = SplitName(name_sjis);
  if (!parts || parts->size() != 1) return false;
  const std::string path = files.GameDir() + "/" + OnDisk(files.GameDir(), parts->front());
  if (::mkdir(path.c_str(), kNewFolderMode) == 0) return true;
  // mkdir also fails when the name is taken; that still succeeds if a real folder holds it.
  return IsRealFolder(path);
}

}  // namespace mavelt
